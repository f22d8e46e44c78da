// "--verify-settings" starts the settings program against the test folder and ends with it; without
// a settings program it fails.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/replay/run_process.h"

namespace {

const std::string kPetProgram = PURRKEY_BIN_DIR "/Purrkey";

// A copy of the pet program in a folder of its own, with a settings program beside it that writes
// the arguments and the test folder it was given into that folder, then ends a moment later.
std::filesystem::path PetWithRecordingSettings(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "settings");
  std::filesystem::copy_file(kPetProgram, folder / "Purrkey");
  const std::filesystem::path settings = folder / "settings" / "Purrkey.Settings";
  std::ofstream(settings) << "#!/bin/sh\n"
                             "echo \"$@\" > \"$PURRKEY_VERIFY_SETTINGS_DIR/settings-arguments.txt\"\n"
                             "sleep 1\n";
  std::filesystem::permissions(settings, std::filesystem::perms::owner_all);
  return folder / "Purrkey";
}

TEST(VerifySettings, RunsTheSettingsProgramOnTheTestFolderUntilItEnds) {
  const std::filesystem::path folder = FreshFolder("verify-settings");
  const std::filesystem::path out = folder / "out";
  const ProcessResult result =
      RunProcess(PetWithRecordingSettings(folder / "pet"), {"--verify-settings", out.string(), "Dark"});
  ASSERT_EQ(result.exitCode, 0) << ReadWholeFile(out / "error.txt");
  // The pet window in decimal, the theme and the folder of the test preferences.
  std::istringstream arguments(ReadWholeFile(out / "settings-arguments.txt"));
  std::string window, theme, dataFolder;
  arguments >> window >> theme >> dataFolder;
  EXPECT_GT(std::stoull(window), 0u);
  EXPECT_EQ(theme, "Dark");
  EXPECT_EQ(dataFolder, out.string());
}

TEST(VerifySettings, WithoutTheSettingsProgramTheRunFails) {
  // A copy of the pet program in a folder without a "settings" folder beside it.
  const std::filesystem::path folder = FreshFolder("verify-settings-missing");
  std::filesystem::copy_file(kPetProgram, folder / "Purrkey");
  const std::filesystem::path out = folder / "out";
  const ProcessResult result = RunProcess((folder / "Purrkey").string(), {"--verify-settings", out.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ReadWholeFile(out / "error.txt"), "Purrkey 0x80004005");
}

}  // namespace
