// Starting the settings program: its arguments, one process for repeated requests with the page
// re-sent to its window, closing it with the pet, and the fall-backs when it cannot be started.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <QLabel>
#include <sstream>

#include "pet/app/pet_app.h"
#include "pet/app/settings_launch.h"
#include "pet/windows/skin_dialog.h"
#include "platform/control_frame.h"
#include "platform/instance.h"
#include "tests/app/skin_dialog_fixture.h"
#include "tests/replay/run_process.h"

namespace {

namespace fs = std::filesystem;

// The window handle is passed in decimal: 0x00A1B2C4 becomes 10597060. An empty theme leaves out
// the folder as well, so the program gets either one argument or three. The root folder is passed
// as "/.".
TEST(SettingsArguments, WindowThenThemeAndDataFolder) {
  struct Case {
    std::uint64_t window;
    std::string theme;
    fs::path folder;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0x00A1B2C4, "", "/data/Purrkey-GPU", {"10597060"}},
      {42, "Dark", "/data/Purrkey-GPU", {"42", "Dark", "/data/Purrkey-GPU"}},
      {42, "System", "/", {"42", "System", "/."}},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsArguments(c.window, c.theme, c.folder), c.expected) << c.window;
}

// Each start of the stand-in settings program appends "<pid> <arguments>" to starts.txt.
class SettingsLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WidgetApplication();
    // The folder carries the name of the test, so tests running side by side do not share a
    // starts.txt.
    folder_ = FreshFolder("settings-launch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    app_ = std::make_unique<PetApp>(PetMode::kInteractive);
  }
  // The app goes first, then the programs it started. Their process ids are read from starts.txt,
  // so the folder can be removed only after the loop; waitpid collects the killed children.
  void TearDown() override {
    app_.reset();
    for (pid_t pid : Starts()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(folder_);
  }

  fs::path StandInProgram() {
    const fs::path program = folder_ / "settings" / "Purrkey.Settings";
    // exec replaces the shell without changing its process id, so the $$ written to starts.txt is
    // still the id of the sleeping process that the tests kill.
    WriteTextFile(program, "#!/bin/sh\necho \"$$ $*\" >> \"" + (folder_ / "starts.txt").string() + "\"\nexec sleep 60\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }

  std::vector<std::string> StartLines() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(folder_ / "starts.txt"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  std::vector<pid_t> Starts() const {
    std::vector<pid_t> pids;
    // stoi stops at the first space, so "1234 0" gives 1234.
    for (const std::string& line : StartLines()) pids.push_back(std::stoi(line));
    return pids;
  }

  fs::path folder_;
  std::unique_ptr<PetApp> app_;
};

// Plays the settings window with a listener, to follow one process through a start, a request too
// early to be heard, a request that arrives, and the close message.
TEST_F(SettingsLaunchTest, ASecondRequestReachesTheRunningProgramsWindow) {
  app_->settings = std::make_unique<SettingsLauncher>(StandInProgram());
  OpenSettings(*app_, 1);
  ASSERT_TRUE(PumpUntil([&] { return !StartLines().empty(); }));
  const pid_t pid = Starts().front();
  EXPECT_EQ(StartLines().front(), std::to_string(pid) + " 0") << "no pet window: handle 0, no theme";

  OpenSettings(*app_, 2);  // its window is not shown yet: dropped
  EXPECT_EQ(app_->settingsPage, 2);

  std::vector<PostedMessage> received;
  // The listener takes the object path built from the program's process id, which is where the
  // launcher sends its messages.
  PostedMessageListener window(SessionObjectPath("Purrkey.Settings-" + std::to_string(pid) + ".ctl"),
                               [&](const PostedMessage& message) { received.push_back(message); });
  OpenSettings(*app_, 1);
  ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0].message, control_message::kSettingsShowPage);
  // Page 1 comes first, which shows that the earlier request for page 2 was dropped and not held
  // back for the window.
  EXPECT_EQ(received[0].wParam, 1u);
  EXPECT_EQ(StartLines().size(), 1u) << "one settings process for all requests";
  EXPECT_EQ(app_->skinDialog, nullptr);

  CloseSettingsProgram(*app_);
  ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received[1].message, control_message::kClose);
}

TEST_F(SettingsLaunchTest, AnEndedProgramIsStartedAgain) {
  app_->settings = std::make_unique<SettingsLauncher>(StandInProgram());
  OpenSettings(*app_, 0);
  ASSERT_TRUE(PumpUntil([&] { return StartLines().size() == 1; }));
  kill(Starts().front(), SIGKILL);
  // The launcher must have noticed the end of the program before the next request, or it would
  // treat that request as one for a running program.
  ASSERT_TRUE(PumpUntil([&] { return !app_->settings->Running(); }));
  OpenSettings(*app_, 0);
  EXPECT_TRUE(PumpUntil([&] { return StartLines().size() == 2; }));
}

TEST_F(SettingsLaunchTest, WithoutAProgramTheSkinPagesOpenTheSkinDialog) {
  WriteTextFile(folder_ / "not-executable", "#!/bin/sh\n");
  // Two ways to have no program: the file does not exist, or it exists without permission to
  // execute.
  const fs::path programs[] = {folder_ / "missing" / "Purrkey.Settings", folder_ / "not-executable"};
  for (const fs::path& program : programs) {
    for (int page : {1, 2}) {
      // Cleared for each round, so a dialog left from the previous one cannot satisfy the checks.
      app_->skinDialog.reset();
      app_->settings = std::make_unique<SettingsLauncher>(program);
      OpenSettings(*app_, page);
      ASSERT_NE(app_->skinDialog, nullptr) << program << " page " << page;
      EXPECT_TRUE(app_->skinDialog->IsOpen());
      EXPECT_TRUE(app_->skinDialog->isVisible());
      EXPECT_EQ(app_->settingsPage, page);
    }
  }
}

TEST_F(SettingsLaunchTest, WithoutAProgramThePreferencesPageWarns) {
  app_->settings = std::make_unique<SettingsLauncher>(folder_ / "missing" / "Purrkey.Settings");
  QString warning;
  // The answer has to be arranged before the call, because the warning text is compared as soon as
  // OpenSettings returns.
  AnswerNextMessageBox(QMessageBox::Ok, warning);
  OpenSettings(*app_, 0);
  EXPECT_EQ(warning, QStringLiteral("无法打开设置。请从完整的 Purrkey 安装包恢复 settings 文件夹。"));
  EXPECT_EQ(app_->skinDialog, nullptr);
}

}  // namespace
