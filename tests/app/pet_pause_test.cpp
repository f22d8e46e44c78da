// The interactive pet stops rendering and taking input while the session is locked or inactive,
// the system suspends or the display is off, and picks both up again once every reason has cleared.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <thread>

#include "tests/app/pet_process.h"
#include "tests/app/session_services.h"
#include "tests/app/window_pixels.h"

namespace {

using namespace std::chrono_literals;

class PetPause : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(services_.ready()) << "the private system bus or the session stand-ins did not start";
    pet_ = std::make_unique<PetProcess>(folders_, std::vector<std::string>{},
                                        Environment{{"DBUS_SYSTEM_BUS_ADDRESS", services_.systemBusAddress()}});
    const std::optional<std::string> window = WaitForPetWindow(pet_->pid(), kPatience);
    ASSERT_TRUE(window.has_value()) << "no pet window";
    window_ = *window;
    std::this_thread::sleep_for(1s);  // the frames after showing are over
  }

  void TearDown() override {
    if (!pet_) return;
    pet_->Signal(SIGTERM);
    EXPECT_EQ(pet_->Wait(kPatience), 0);
  }

  void Send(const std::string& command) {
    ASSERT_TRUE(services_.Send(command)) << command;
    std::this_thread::sleep_for(300ms);  // the signal reaches the pet
  }

  // A key typed anywhere makes the paws move, so the window changes when the pet renders. A key is
  // typed every half second, so that one typed while a busy pet is still resuming does not decide.
  bool DrawsAfterTyping(std::chrono::milliseconds within) {
    const WindowPixels before = ReadWindowPixels(window_);
    const auto deadline = std::chrono::steady_clock::now() + within;
    auto nextKey = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::chrono::steady_clock::now() >= nextKey) {
        ShellOutput("xdotool key a");
        nextKey += 500ms;
      }
      if (ReadWindowPixels(window_) != before) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Typing a key every half second until the window has not changed for 1.5 s; false when it is
  // still changing after `within`. Typed at, a pet keeps drawing unless it is paused; a pet slowed
  // down by a loaded machine may take a pause signal late.
  bool StillWhileTyping(std::chrono::milliseconds within) {
    const auto start = std::chrono::steady_clock::now();
    auto nextKey = start, unchangedSince = start;
    WindowPixels last = ReadWindowPixels(window_);
    while (std::chrono::steady_clock::now() - unchangedSince < 1500ms) {
      if (std::chrono::steady_clock::now() - start > within) return false;
      if (std::chrono::steady_clock::now() >= nextKey) {
        ShellOutput("xdotool key a");
        nextKey += 500ms;
      }
      std::this_thread::sleep_for(50ms);
      WindowPixels now = ReadWindowPixels(window_);
      if (now == last) continue;
      last = std::move(now);
      unchangedSince = std::chrono::steady_clock::now();
    }
    return true;
  }

  SessionServices services_;
  PetFolders folders_ = FreshPetFolders("pause");
  std::unique_ptr<PetProcess> pet_;
  std::string window_;
};

TEST_F(PetPause, EachReasonStopsFramesAndInputUntilAllHaveCleared) {
  struct Case {
    const char* what;
    std::vector<std::string> pause;
    std::vector<std::string> resume;  // the pet stays paused until the last of these
  };
  const Case cases[] = {
      {"locked", {"lock"}, {"unlock"}},
      {"suspended", {"suspend"}, {"resume"}},
      {"session inactive", {"deactivate"}, {"activate"}},
      // The screen saver speaks on the session bus, the login manager on the system bus: the first
      // reason is seen to pause the pet before the other is given, and the login manager's unlock
      // reaches the pet after its lock, as both come in order on one bus.
      {"locked with the display off", {"display-off", "lock"}, {"unlock", "display-on"}},
  };
  ASSERT_TRUE(DrawsAfterTyping(60s)) << "the running pet does not answer typing";
  for (const Case& c : cases) {
    Send(c.pause.front());
    EXPECT_TRUE(StillWhileTyping(60s)) << c.what << ": drew while paused";
    for (std::size_t i = 1; i < c.pause.size(); ++i) Send(c.pause[i]);
    for (std::size_t i = 0; i + 1 < c.resume.size(); ++i) {
      Send(c.resume[i]);
      EXPECT_FALSE(DrawsAfterTyping(1500ms)) << c.what << ": resumed after " << c.resume[i] << " alone";
    }
    Send(c.resume.back());
    std::this_thread::sleep_for(1s);  // the frames of the re-fit are over; typing must wake it now
    EXPECT_TRUE(DrawsAfterTyping(60s)) << c.what << ": did not resume";
  }
}

}  // namespace
