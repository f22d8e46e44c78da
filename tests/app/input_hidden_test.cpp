// A hidden pet takes no input: once hidden through its own menu, keys typed on the desktop never
// reach it. What the process shows of it is how often its threads wake and the processor time it
// uses: raw input arrives on a connection the pet's main thread waits on, so every delivered key
// would wake it. A raw-input client of the test's own proves the keys were really typed.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/app/pet_process.h"

// Xlib's macros last, so they cannot reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

using namespace std::chrono_literals;

// Times the pet's threads gave up the processor to wait for something to happen.
long Wakeups(pid_t pid) {
  long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
  }
  if (error) ADD_FAILURE() << "no threads listed for " << pid;
  return total;
}

// User and system clock ticks of the whole process.
long ProcessorTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Fields after the parenthesised command: state is field 3, utime 14, stime 15.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number)
    if (number >= 14) ticks += std::stol(field);
  return ticks;
}

// Selects raw key presses on the root window, as the pet does while it is shown.
class RawKeyPresses {
 public:
  RawKeyPresses() : display_(XOpenDisplay(nullptr)) {
    int event = 0, error = 0;
    if (!display_ || !XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error)) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
  }
  ~RawKeyPresses() {
    if (display_) XCloseDisplay(display_);
  }
  RawKeyPresses(const RawKeyPresses&) = delete;
  RawKeyPresses& operator=(const RawKeyPresses&) = delete;

  bool ready() const { return display_ != nullptr && opcode_ != 0; }

  // Presses seen since the previous call.
  int Take() {
    XSync(display_, False);
    int presses = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      presses += event.xcookie.type == GenericEvent && event.xcookie.extension == opcode_ &&
                 event.xcookie.evtype == XI_RawKeyPress;
    }
    return presses;
  }

 private:
  Display* display_;
  int opcode_ = 0;
};

constexpr int kKeysTyped = 24;

TEST(HiddenPet, KeysTypedOnTheDesktopDoNotReachAHiddenPet) {
  const PetFolders folders = FreshPetFolders("hidden-input");
  PetProcess pet(folders, {});
  const std::optional<std::string> window = WaitForPetWindow(pet.pid(), kPatience);
  ASSERT_TRUE(window.has_value()) << "no pet window";

  // The first item of the pet's menu hides it. A pet busy compiling shaders on a loaded machine
  // may open the menu late, after the keys meant for it went by.
  bool hidden = false;
  for (int attempt = 0; attempt < 5 && !hidden; ++attempt) {
    ShellOutput("xdotool key Escape");
    if (!OpenPetMenu(pet.pid(), *window, 10s)) continue;
    ShellOutput("xdotool key Down Return");
    hidden = WaitForNoPetWindow(pet.pid(), 5s);
  }
  ASSERT_TRUE(hidden) << "the menu did not hide the pet";
  ShellOutput("xdotool mousemove 40 40");
  // The frames and clean-up after hiding take longer on a loaded machine: measure only once the
  // pet has been quiet for a whole second.
  bool quiet = false;
  for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
       !quiet && std::chrono::steady_clock::now() < deadline;) {
    const long wakeups = Wakeups(pet.pid()), ticks = ProcessorTicks(pet.pid());
    std::this_thread::sleep_for(1s);
    quiet = Wakeups(pet.pid()) - wakeups < kKeysTyped / 4 && ProcessorTicks(pet.pid()) - ticks <= 1;
  }
  ASSERT_TRUE(quiet) << "the hidden pet never became quiet";

  RawKeyPresses typed;
  ASSERT_TRUE(typed.ready());
  const long wakeupsBefore = Wakeups(pet.pid());
  const long ticksBefore = ProcessorTicks(pet.pid());
  ShellOutput("xdotool type --delay 60 abcdefghijklmnopqrstuvwx");
  std::this_thread::sleep_for(500ms);
  const long wakeups = Wakeups(pet.pid()) - wakeupsBefore;
  const long ticks = ProcessorTicks(pet.pid()) - ticksBefore;

  ASSERT_GE(typed.Take(), kKeysTyped) << "the keys were not typed";
  // Asleep, not busy: a key that reached it would have woken it.
  EXPECT_LE(ticks, 5) << "the hidden pet was busy";
  EXPECT_LT(wakeups, kKeysTyped / 2) << "the hidden pet woke while keys were typed";

  EXPECT_FALSE(pet.Wait(0ms).has_value()) << "the hidden pet ended";
  pet.Signal(SIGTERM);
  EXPECT_EQ(pet.Wait(kPatience), 0);
}

}  // namespace
