// A hidden pet takes no input: once hidden through its own menu, keys typed on the desktop never
// reach it. What the process shows of it is how often its threads wake: raw input arrives on a
// connection the main thread waits on, so every delivered key would wake it, and a shown pet
// also wakes its rasterizer threads for the frames the keys ask for.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "tests/app/pet_process.h"

namespace {

using namespace std::chrono_literals;

// Times the pet's threads gave up the processor to wait for something to happen.
long Wakeups(pid_t pid) {
  long total = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
  }
  if (error) ADD_FAILURE() << "no threads listed for " << pid;
  return total;
}

// Wakeups while the action runs and for a moment after it.
template <typename Action>
long WakeupsDuring(pid_t pid, Action action) {
  const long before = Wakeups(pid);
  action();
  std::this_thread::sleep_for(500ms);
  return Wakeups(pid) - before;
}

constexpr int kKeysTyped = 24;

void TypeOnTheDesktop() { ShellOutput("xdotool type --delay 60 abcdefghijklmnopqrstuvwx"); }

void RestAsLongAsTyping() { std::this_thread::sleep_for(std::chrono::milliseconds(60 * kKeysTyped)); }

TEST(HiddenPet, KeysTypedOnTheDesktopDoNotReachAHiddenPet) {
  const PetFolders folders = FreshPetFolders("hidden-input");
  PetProcess pet(folders, {});
  const std::optional<std::string> window = WaitForPetWindow(pet.pid(), 30s);
  ASSERT_TRUE(window.has_value()) << "no pet window";
  std::this_thread::sleep_for(1500ms);

  // The first item of the pet's menu hides it; a busy machine may open the menu late.
  bool hidden = false;
  for (int attempt = 0; attempt < 3 && !hidden; ++attempt) {
    ShellOutput("xdotool mousemove --window " + *window + " 168 125 click 3");
    std::this_thread::sleep_for(1s);
    ShellOutput("xdotool key Down Return");
    hidden = WaitForNoPetWindow(pet.pid(), 5s);
  }
  ASSERT_TRUE(hidden) << "the menu did not hide the pet";
  ShellOutput("xdotool mousemove 40 40");
  std::this_thread::sleep_for(1500ms);

  const long hiddenResting = WakeupsDuring(pet.pid(), RestAsLongAsTyping);
  const long hiddenTyping = WakeupsDuring(pet.pid(), TypeOnTheDesktop);
  EXPECT_LT(hiddenTyping - hiddenResting, kKeysTyped / 2)
      << "the hidden pet woke " << hiddenTyping << " times while keys were typed, " << hiddenResting
      << " times at rest";

  // A second start shows it again, and the same typing reaches it: the count sees delivered input.
  EXPECT_EQ(RunPetToEnd(folders, {}, 20s), 0);
  ASSERT_TRUE(WaitForPetWindow(pet.pid(), 10s).has_value()) << "the pet did not show itself again";
  std::this_thread::sleep_for(1500ms);
  const long shownTyping = WakeupsDuring(pet.pid(), TypeOnTheDesktop);
  EXPECT_GE(shownTyping, kKeysTyped) << "typing woke the shown pet only " << shownTyping << " times";

  pet.Signal(SIGTERM);
  EXPECT_EQ(pet.Wait(20s), 0);
}

}  // namespace
