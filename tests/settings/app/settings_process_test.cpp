// Purrkey.Settings as its own process on the private X server: its window appears, it listens
// for the pet's posts on its socket, and it ends when the pet asks, when the pet ends and on
// SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QStandardPaths>

#include "platform/control_client.h"
#include "platform/instance.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the command through popen and returns its standard output without trailing whitespace, so
// output of just a newline becomes "". A popen that fails gives "" as well, and the exit status
// from pclose is dropped.
std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
  return output;
}

class SettingsProcessTest : public ::testing::Test {
 protected:
  SettingsProcessTest() { WindowTestApplication(); }
  // An ASSERT that fails midway leaves the program running, so it is killed and waited for before
  // its data folder is removed.
  ~SettingsProcessTest() override {
    if (settings_.state() != QProcess::NotRunning) {
      settings_.kill();
      settings_.waitForFinished(5000);
    }
    fs::remove_all(data_);
  }

  // A failed ASSERT here returns from Start alone; the test body goes on and stops at its own
  // ASSERT on WindowShown.
  void Start(const QStringList& arguments) {
    settings_.setProcessChannelMode(QProcess::ForwardedChannels);
    settings_.start(QStringLiteral(PURRKEY_BIN_DIR "/settings/Purrkey.Settings"), arguments);
    ASSERT_TRUE(settings_.waitForStarted(10000));
  }
  // The settings program's visible window, waited for.
  bool WindowShown() {
    // Each poll runs xdotool afresh; empty output means that no window of this process is visible
    // yet.
    return PumpUntil([&] {
      return !Shell("xdotool search --onlyvisible --pid " + std::to_string(settings_.processId()) + " 2>/dev/null").empty();
    }, 20000);
  }
  // The socket's name contains the program's pid, so this can be asked only after Start.
  bool Listening() {
    return PumpUntil([&] { return fs::exists(RuntimeDirectory() / SettingsControlSocketName(settings_.processId())); });
  }
  bool Ends() { return settings_.waitForFinished(15000); }

  fs::path data_ = MakeTempFolder("purrkey-settings-process");
  QProcess settings_;
};

TEST_F(SettingsProcessTest, ClosesWhenThePetAsks) {
  const std::uint64_t petWindow = UniquePetWindow();
  FakePetProcess pet(RuntimeDirectory() / PetControlSocketName(petWindow), 0x30);
  ASSERT_TRUE(pet.ready());
  Start({QString::number(petWindow), QStringLiteral("Dark"), QString::fromStdString(data_.string())});
  ASSERT_TRUE(WindowShown());
  // A post needs the socket to connect to, and a visible window does not prove that it exists yet.
  ASSERT_TRUE(Listening());
  EXPECT_TRUE(pet.Post(settings_.processId(), control_message::kSettingsShowPage, 0));
  EXPECT_TRUE(pet.Post(settings_.processId(), control_message::kClose, 0));
  ASSERT_TRUE(Ends());
  EXPECT_EQ(settings_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(settings_.exitCode(), 0);
  EXPECT_FALSE(fs::exists(RuntimeDirectory() / SettingsControlSocketName(settings_.processId())));
}

TEST_F(SettingsProcessTest, ClosesWhenThePetEnds) {
  const std::uint64_t petWindow = UniquePetWindow();
  FakePetProcess pet(RuntimeDirectory() / PetControlSocketName(petWindow), 0x20);
  ASSERT_TRUE(pet.ready());
  Start({QString::number(petWindow), QStringLiteral("Light"), QString::fromStdString(data_.string())});
  ASSERT_TRUE(WindowShown());
  // No kClose is posted here: the program has to notice by itself that the pet's process is gone.
  pet.Kill();
  ASSERT_TRUE(Ends());
  EXPECT_EQ(settings_.exitCode(), 0);
}

TEST_F(SettingsProcessTest, WithoutAPetItStaysOpenUntilTerminated) {
  Start({});
  ASSERT_TRUE(WindowShown());
  // waitForFinished gives up after a second and returns false, which is what a program that stays
  // open gives.
  EXPECT_FALSE(settings_.waitForFinished(1000));
  // Nobody can post to a window that has no pet to hear.
  EXPECT_FALSE(fs::exists(RuntimeDirectory() / SettingsControlSocketName(settings_.processId())));
  // Unhandled, SIGTERM would end the process by signal; the exit code 0 expected below asks for an
  // orderly exit.
  kill(static_cast<pid_t>(settings_.processId()), SIGTERM);
  ASSERT_TRUE(Ends());
  EXPECT_EQ(settings_.exitCode(), 0);
}

}  // namespace
