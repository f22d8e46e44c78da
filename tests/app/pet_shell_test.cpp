// The pet program as a process: its modes and error reports, one pet per session, the window it
// shows and how it ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <thread>

#include "pet/app/pet_menu.h"
#include "tests/app/pet_process.h"

namespace {

using namespace std::chrono_literals;

TEST(PetModes, FailuresEndWithExitCodeOneAndTheReportTheOutputFolderAllows) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;  // "OUT" stands for the test's output folder
    const char* report;                  // expected error.txt, null = none written
  };
  const Case cases[] = {
      {"unknown mode", {"--bogus", "OUT"}, "Purrkey 0x80070057"},
      {"modes compare case-sensitively", {"--Verify", "OUT"}, "Purrkey 0x80070057"},
      {"a mode prefix is not the mode", {"--verify-", "OUT"}, "Purrkey 0x80070057"},
      {"unknown mode without output folder", {"--bogus"}, nullptr},
      {"verify needs an output folder", {"--verify", ""}, nullptr},
      {"verify with a skin the catalogue does not hold", {"--verify", "OUT", "no-such-skin"}, "Purrkey 0x80070057"},
  };
  for (const Case& c : cases) {
    const PetFolders folders = FreshPetFolders("modes");
    // Neither "nested" nor "out" exists yet, so a report found there shows that the pet made both
    // levels, and a missing "out" shows that it made nothing.
    const std::filesystem::path out = folders.scratch / "nested" / "out";
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments)
      if (argument == "OUT") argument = out.string();
    // A pet killed by a signal would give 128 or more and a hanging one nullopt, so neither can
    // pass for the orderly failure.
    EXPECT_EQ(RunPetToEnd(folders, arguments), 1) << c.what;
    if (c.report != nullptr)
      EXPECT_EQ(ReadWholeText(out / "error.txt"), c.report) << c.what;
    else
      EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(folders.data / "Purrkey-GPU")) << c.what;  // no preferences touched
  }
}

TEST(PetModes, TheReportReplacesAnEarlierOne) {
  const PetFolders folders = FreshPetFolders("replace");
  // The old text is longer than the new report, so writing over it without cutting the file would
  // leave a tail that the exact comparison catches.
  std::ofstream(folders.scratch / "error.txt") << "an older and much longer report\n";
  EXPECT_EQ(RunPetToEnd(folders, {"--bogus", folders.scratch.string()}), 1);
  EXPECT_EQ(ReadWholeText(folders.scratch / "error.txt"), "Purrkey 0x80070057");
}

TEST(PetModes, AnOutputFolderThatCannotBeCreatedStillEndsWithOne) {
  const PetFolders folders = FreshPetFolders("blocked");
  const std::filesystem::path file = folders.scratch / "file";
  std::ofstream(file) << "a file where the folder would go";
  // The parent of the wanted folder is a regular file, so creating the folder must fail whatever
  // the permissions. The file's text is compared afterwards to show that it was not replaced.
  EXPECT_EQ(RunPetToEnd(folders, {"--bogus", (file / "out").string()}), 1);
  EXPECT_EQ(ReadWholeText(file), "a file where the folder would go");
}

class PetRun : public ::testing::Test {
 protected:
  void StartPet() {
    pet_ = std::make_unique<PetProcess>(folders_, std::vector<std::string>{});
    const std::optional<std::string> window = WaitForPetWindow(pet_->pid(), kPatience);
    ASSERT_TRUE(window.has_value()) << "no pet window";
    window_ = *window;
  }

  std::filesystem::path PreferencesFile() const { return folders_.data / "Purrkey-GPU" / "window.ini"; }

  // Declared before pet_ and so destroyed after it: the pet is killed first, and its folders are
  // removed when it can no longer write into them.
  PetFolders folders_ = FreshPetFolders("run");
  std::unique_ptr<PetProcess> pet_;
  std::string window_;
};

// The private X server is 1920 x 1080 without panels; the default width is 336 at 96 DPI.
TEST_F(PetRun, FirstStartSitsInTheBottomRightCornerAndTerminationSavesItsPlace) {
  StartPet();
  // The left edge is 1920 - 336 - 18 = 1566 and the top edge 1080 - 250 - 18 = 812, the numbers
  // looked for in the saved preferences below.
  EXPECT_EQ(GeometryOf(window_), (WindowGeometry{1920 - 336 - 18, 1080 - 250 - 18, 336, 250}));
  pet_->Signal(SIGTERM);
  // Dying from the signal itself would give 128 + 15 = 143; 0 shows that the pet caught SIGTERM
  // and ended on its own.
  EXPECT_EQ(pet_->Wait(kPatience), 0);
  const std::string preferences = ReadWholeText(PreferencesFile());
  EXPECT_NE(preferences.find("position=1\r\nx=1566\r\ny=812\r\n"), std::string::npos) << preferences;
}

// At 150 % the pet is 504 x 374 device pixels; the corner margins stay 18 device pixels although
// the top edge, 688, is no whole logical pixel.
TEST_F(PetRun, AtOneAndAHalfTimesScaleTheFirstStartKeepsItsMargins) {
  // Started here and not through StartPet, which passes no extra environment. The corner works out
  // at 1920 - 504 - 18 = 1398 and 1080 - 374 - 18 = 688, and 688 / 1.5 is 458.67 logical pixels,
  // so a place rounded to whole logical pixels would miss it.
  pet_ = std::make_unique<PetProcess>(folders_, std::vector<std::string>{}, Environment{{"QT_SCALE_FACTOR", "1.5"}});
  const std::optional<std::string> window = WaitForPetWindow(pet_->pid(), 30s);
  ASSERT_TRUE(window.has_value()) << "no pet window";
  EXPECT_EQ(GeometryOf(*window), (WindowGeometry{1920 - 504 - 18, 1080 - 374 - 18, 504, 374}));
  pet_->Signal(SIGTERM);
  EXPECT_EQ(pet_->Wait(20s), 0);
  const std::string preferences = ReadWholeText(PreferencesFile());
  EXPECT_NE(preferences.find("position=1\r\nx=1398\r\ny=688\r\n"), std::string::npos) << preferences;
}

TEST_F(PetRun, ASavedPlaceAndWidthAreKeptInsideTheScreen) {
  std::filesystem::create_directories(PreferencesFile().parent_path());
  // Written before the pet starts, with its folder, as the pet has not run yet to make one. From x
  // = 1800 a width of 504 would reach 2304, so the pet is moved left to 1920 - 504 = 1416, and y =
  // -40 is raised to 0.
  std::ofstream(PreferencesFile()) << "[Window]\r\nwidth=504\r\nposition=1\r\nx=1800\r\ny=-40\r\n";
  StartPet();
  EXPECT_EQ(GeometryOf(window_), (WindowGeometry{1920 - 504, 0, 504, 374}));
  pet_->Signal(SIGINT);
  EXPECT_EQ(pet_->Wait(kPatience), 0);
}

TEST_F(PetRun, ASecondStartHandsOverAndTheHiddenPetShowsAgain) {
  StartPet();
  // Hide the pet through its own menu: the first item shows or hides it.
  ASSERT_TRUE(OpenPetMenu(pet_->pid(), window_, kPatience)) << "no menu";
  ShellOutput("xdotool key Down Return");
  // This has to hold before the second start; a pet still visible would satisfy the wait for its
  // window below without any handover.
  ASSERT_TRUE(WaitForNoPetWindow(pet_->pid(), kPatience)) << "the menu did not hide the pet";

  EXPECT_EQ(RunPetToEnd(folders_, {}), 0);  // the same session: the same runtime folder
  EXPECT_TRUE(WaitForPetWindow(pet_->pid(), kPatience).has_value()) << "the running pet did not show itself";
  // A timeout of 0 makes Wait a single look at whether the first pet still runs.
  EXPECT_FALSE(pet_->Wait(0ms).has_value()) << "the first pet ended";
  pet_->Signal(SIGTERM);
  EXPECT_EQ(pet_->Wait(kPatience), 0);
}

TEST_F(PetRun, QuitFromTheMenuEndsNormally) {
  StartPet();
  ASSERT_TRUE(OpenPetMenu(pet_->pid(), window_, kPatience)) << "no menu";
  ShellOutput("xdotool key Up Return");  // the last item
  // No signal is sent here, so the menu item alone must bring about the normal end.
  EXPECT_EQ(pet_->Wait(kPatience), 0);
  EXPECT_TRUE(std::filesystem::exists(PreferencesFile()));
}

TEST(PetMenu, ItemsStatesAndOrder) {
  // The arguments are visible, topmost, start at login and paused, as the loop below names them.
  // Whole lists are compared, so a changed label, flag or position fails.
  const std::vector<PetMenuItem> shown = BuildPetMenu(true, true, true, false);
  const std::vector<PetMenuItem> expected = {
      {kMenuShowPet, "显示桌宠", true, false, false},
      {kMenuTopmost, "窗口置顶", true, false, false},
      {kMenuStartAtLogin, "登录时启动", true, false, false, "Linux 版新增：登录桌面时自动启动猫咪桌宠"},
      {kMenuSkinLibrary, "皮肤库…", false, false, false},
      {kMenuShapeEditor, "捏脸…", false, false, false},
      {kMenuSettings, "设置…", false, false, false},
      {kMenuResize, "调整大小…", false, false, false},
      {0, "", false, false, true},
      {kMenuQuit, "退出", false, false, false},
  };
  EXPECT_EQ(shown, expected);

  struct Case { bool visible, top, login, paused, showChecked, topChecked, loginChecked, resizeGreyed; };
  // Resizing is possible only while the pet is visible and not paused: the first row greys it by
  // hiding, the second by pausing, and the third meets both conditions.
  const Case cases[] = {
      {false, true, false, false, false, true, false, true},   // hidden
      {true, false, true, true, true, false, true, true},      // locked or display off
      {true, false, false, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    const std::vector<PetMenuItem> menu = BuildPetMenu(c.visible, c.top, c.login, c.paused);
    EXPECT_EQ(menu[0].checked, c.showChecked);
    EXPECT_EQ(menu[1].checked, c.topChecked);
    EXPECT_EQ(menu[2].checked, c.loginChecked);
    // Index 6 is the resize item in the list above, as 0 to 2 are the three checkable ones; an
    // item added before them shifts these numbers.
    EXPECT_EQ(menu[6].greyed, c.resizeGreyed);
  }
}

}  // namespace
