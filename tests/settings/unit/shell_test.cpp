// The settings program's command line, its appearance file and the window's first size.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "settings/app/appearance.h"
#include "settings/app/command_line.h"
#include "settings/app/window_geometry.h"
#include "settings/library/settings_error.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, and the file is closed on return. The folder must already exist,
// since a stream does not create one.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(SettingsCommandLine, ThreePositions) {
  // Puts a program name in front, as in a real argument list, so the three positions are counted
  // after it.
  const auto parse = [](const QStringList& arguments) { return ParseSettingsCommandLine(QStringList{"prog"} + arguments); };
  SettingsCommandLine line = parse({"10597060", "Dark", "/data/Purrkey-GPU/."});
  EXPECT_EQ(line.petWindow, "10597060");
  EXPECT_EQ(line.appearance, "Dark");
  // Path comparison goes element by element, so the trailing dot must come through as it was
  // given.
  EXPECT_EQ(line.dataFolder, fs::path("/data/Purrkey-GPU/."));

  line = parse({"42", "System", "/data"});
  EXPECT_EQ(line.appearance, "");  // only "Light" and "Dark" count
  EXPECT_EQ(line.dataFolder, fs::path("/data"));

  // The words are case-sensitive, and a missing third argument is allowed.
  EXPECT_EQ(parse({"42", "dark"}).appearance, "");
  line = parse({});
  EXPECT_EQ(line.petWindow, "");
  EXPECT_EQ(line.dataFolder, DefaultDataFolder());
}

TEST(SettingsCommandLine, DefaultDataFolderIsThePetsFolder) {
  const char* saved = getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards the pointer
  // only tells whether the variable was set, so that an unset one is removed again instead of
  // being left empty.
  const std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/somewhere/share", 1);
  EXPECT_EQ(DefaultDataFolder(), fs::path("/somewhere/share/Purrkey-GPU"));
  if (saved)
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

class AppearanceFileTest : public ::testing::Test {
 protected:
  ~AppearanceFileTest() override { fs::remove_all(folder_); }
  fs::path folder_ = MakeTempFolder("purrkey-appearance");
};

TEST_F(AppearanceFileTest, StoredWordsAfterTrimmingOthersFollowTheSystem) {
  EXPECT_EQ(ReadAppearance(folder_), Appearance::System);  // no file
  // After trimming, the whole text must be exactly one known word: "dark" and "Dark Light" both
  // fall back to System.
  const struct {
    const char* text;
    Appearance appearance;
  } cases[] = {
      {"Light", Appearance::Light}, {" Dark\r\n", Appearance::Dark}, {"dark", Appearance::System},
      {"Default", Appearance::System}, {"", Appearance::System},     {"Dark Light", Appearance::System},
  };
  for (const auto& c : cases) {
    WriteText(AppearanceFile(folder_), c.text);
    EXPECT_EQ(ReadAppearance(folder_), c.appearance) << c.text;
  }
}

TEST_F(AppearanceFileTest, TheCommandLineWinsOnlyWithLightOrDark) {
  WriteText(AppearanceFile(folder_), "Light");
  EXPECT_EQ(RestoredAppearance("Dark", folder_), Appearance::Dark);
  // "System" on the command line does not select System; like an empty word it lets the stored
  // Light through.
  EXPECT_EQ(RestoredAppearance("System", folder_), Appearance::Light);
  EXPECT_EQ(RestoredAppearance("", folder_), Appearance::Light);
}

TEST_F(AppearanceFileTest, WrittenAsOneWordAndReadBack) {
  // Neither level exists yet, so the first write has to create both folders.
  const fs::path nested = folder_ / "new" / "folder";
  for (Appearance appearance : {Appearance::System, Appearance::Light, Appearance::Dark}) {
    WriteAppearance(nested, appearance);
    EXPECT_EQ(ReadAppearance(nested), appearance);
  }
  // Dark was the last one written in the loop. System is stored as "Default", not under its own
  // name.
  EXPECT_EQ(ReadText(AppearanceFile(nested)), "Dark");
  WriteAppearance(nested, Appearance::System);
  EXPECT_EQ(ReadText(AppearanceFile(nested)), "Default");
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(nested), fs::directory_iterator()), 1);
}

TEST_F(AppearanceFileTest, FailuresCarryTheSystemsMessageAndLeaveTheFile) {
  // A folder where the file should be cannot be read.
  fs::create_directory(AppearanceFile(folder_));
  // A missing file quietly means System, but one that exists and cannot be read must throw.
  try {
    ReadAppearance(folder_);
    ADD_FAILURE() << "read a folder as the appearance file";
  } catch (const SettingsError& error) {
    EXPECT_EQ(error.message(), SystemErrorMessage(HResultFromErrno(EISDIR)));
  }
  fs::remove(AppearanceFile(folder_));
  // A file without write permission is not replaced (for any user).
  WriteText(AppearanceFile(folder_), "Dark");
  // The folder stays writable, so putting a new file in its place would still be possible. The
  // write has to respect the file's own mode, and must leave neither changed text nor a second
  // file behind.
  chmod(AppearanceFile(folder_).c_str(), 0444);
  try {
    WriteAppearance(folder_, Appearance::Light);
    ADD_FAILURE() << "replaced a read-only file";
  } catch (const SettingsError& error) {
    EXPECT_EQ(error.message(), "拒绝访问。");
  }
  EXPECT_EQ(ReadText(AppearanceFile(folder_)), "Dark");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST(InitialWindowGeometry, ScaledClampedAndCentred) {
  // Size and minimum grow with the scale from 930x646 and 832x552, and both are cut to the work
  // area. The frame is centred from the work area's own corner with halves rounded down: (1920 -
  // 1395) / 2 gives 262, and 100 + (1920 - 930) / 2 gives 595.
  const struct {
    double scale;
    QRect work;
    QRect frame;
    QSize minimum;
  } cases[] = {
      {1.5, QRect(0, 0, 1920, 1040), QRect(262, 35, 1395, 969), QSize(1248, 828)},
      {1.5, QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), QSize(1248, 720)},
      {1.0, QRect(100, 50, 1920, 1050), QRect(595, 252, 930, 646), QSize(832, 552)},
      {2.0, QRect(0, 0, 3840, 2160), QRect(990, 434, 1860, 1292), QSize(1664, 1104)},
  };
  for (const auto& c : cases) {
    const WindowGeometry geometry = InitialWindowGeometry(c.scale, c.work);
    EXPECT_EQ(geometry.frame, c.frame) << c.scale << " " << c.work.width();
    EXPECT_EQ(geometry.minimum, c.minimum) << c.scale << " " << c.work.width();
  }
}

}  // namespace
