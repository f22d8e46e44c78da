/*
 * Checks how starting at login is switched on and off through a desktop entry file. A program path
 * is first turned into a quoted Exec value; SetAutostart writes or removes the entry, and
 * AutostartEnabled reads it back. The file tests point XDG_CONFIG_HOME at a temporary folder, so
 * they do not touch the user's own entries.
 */
#include "platform/autostart_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "tests/unit/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class AutostartEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder("purrkey-autostart");
    // A fatal failure here skips the test body, so nothing is written to the real configuration
    // folder.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", folder_.c_str(), 1), 0);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder_);
  }
  fs::path Entry() const { return folder_ / "autostart" / "org.purrkey.Purrkey.desktop"; }
  fs::path folder_;
};

}  // namespace

TEST(DesktopExecArgument, QuotesThePathAndEscapesWhatTheFormatReserves) {
  // Reserved characters are escaped twice, once for the quoted argument and once for the entry's
  // string value: a dollar sign gets two backslashes in front, and one backslash becomes four. A
  // percent sign is doubled, and a line break or tab gives no value at all.
  const struct {
    std::string path;
    std::optional<std::string> exec;
  } cases[] = {
      {"/usr/lib/purrkey/Purrkey", "\"/usr/lib/purrkey/Purrkey\""},
      {"/opt/my pets/Purrkey", "\"/opt/my pets/Purrkey\""},
      {"/opt/100%/Purrkey", "\"/opt/100%%/Purrkey\""},
      {"/opt/$HOME`x`\"q\"/Purrkey", "\"/opt/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\"/Purrkey\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
      {"/opt/line\nbreak", std::nullopt},
      {"/opt/tab\there", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecArgument(c.path), c.exec) << c.path;
}

TEST_F(AutostartEntry, TurningOnWritesAStartableEntryAndTurningOffRemovesIt) {
  EXPECT_FALSE(AutostartEnabled());
  ASSERT_EQ(SetAutostart(true, "/usr/lib/purrkey/Purrkey"), S_OK);
  EXPECT_TRUE(AutostartEnabled());
  const std::string text = ReadText(Entry());
  // Searching backwards from position 0 can only match at the very start, so the group header must
  // come first.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nExec=\"/usr/lib/purrkey/Purrkey\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(Entry().string() + ".tmp"));

  ASSERT_EQ(SetAutostart(false, {}), S_OK);
  EXPECT_FALSE(AutostartEnabled());
  EXPECT_FALSE(fs::exists(Entry()));
  EXPECT_EQ(SetAutostart(false, {}), S_OK) << "turning off twice is not an error";
}

TEST_F(AutostartEntry, AnEntrySwitchedOffInsideCountsAsOff) {
  ASSERT_EQ(SetAutostart(true, "/usr/lib/purrkey/Purrkey"), S_OK);
  // The file's existence is not enough: either line alone turns the entry off.
  for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    std::ofstream(Entry(), std::ios::trunc) << "[Desktop Entry]\nType=Application\n" << line << "\n";
    EXPECT_FALSE(AutostartEnabled()) << line;
  }
}

TEST_F(AutostartEntry, AFailedWriteLeavesNoEntryAndSaysSo) {
  std::ofstream(folder_ / "autostart") << "a file where the folder should be";
  EXPECT_TRUE(Failed(SetAutostart(true, "/usr/lib/purrkey/Purrkey")));
  EXPECT_FALSE(AutostartEnabled());

  // Clears the first obstacle, so the next failure comes from the path alone.
  fs::remove(folder_ / "autostart");
  EXPECT_EQ(SetAutostart(true, "/opt/line\nbreak"), E_INVALIDARG);
  EXPECT_FALSE(fs::exists(Entry()));
}
