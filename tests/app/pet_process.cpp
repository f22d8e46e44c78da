/*
 * Runs the pet as a child process for tests and finds its windows by asking xdotool.
 * FreshPetFolders makes a temporary tree, and PetProcess passes its runtime and data folders to
 * the child through the environment. Wait looks at the child's end without reaping it, which is
 * left to the destructor. The window functions take the child's process id and poll until a
 * deadline, so a slow pet costs time and not a wrong answer.
 */
#include "tests/app/pet_process.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

const std::string kPetProgram = PURRKEY_BIN_DIR "/Purrkey";

// An open menu grabs the keyboard; keys sent before that go to the window under the focus. Tried
// by grabbing it ourselves for an instant.
bool KeyboardGrabbedByAnother() {
  // A connection of its own, because the X server refuses a grab only when a different client
  // holds the keyboard. If no display can be opened the answer is "not grabbed", and OpenPetMenu
  // goes on polling.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const int answer =
      XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  // The trial grab is given back at once; while it lasted, a menu about to open could not take the
  // keyboard itself.
  if (answer == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XCloseDisplay(display);
  return answer == AlreadyGrabbed;
}

}  // namespace

PetFolders::~PetFolders() {
  std::error_code ignored;  // a test's leftovers in the temporary folder are harmless
  // The root is empty in a default-made or moved-from object, so the tree is removed once, by the
  // object that owns it last.
  if (!root.empty()) std::filesystem::remove_all(root, ignored);
}

PetFolders FreshPetFolders(const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/purrkey-shell-" + name + ".XXXXXX";
  // mkdtemp replaces the six X characters inside the string, so afterwards the pattern is the path
  // of the new folder.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  PetFolders folders;
  folders.root = pattern;
  folders.runtime = folders.root / "runtime";
  folders.data = folders.root / "data";
  folders.scratch = folders.root / "scratch";
  std::filesystem::create_directory(folders.runtime);
  // The umask has a say in the mode create_directory gives, so the owner-only mode is set
  // separately; the XDG rules ask for it on a runtime folder.
  std::filesystem::permissions(folders.runtime, std::filesystem::perms::owner_all);
  std::filesystem::create_directory(folders.data);
  std::filesystem::create_directory(folders.scratch);
  return folders;
}

PetProcess::PetProcess(const PetFolders& folders, const std::vector<std::string>& arguments,
                       const Environment& environment, const std::filesystem::path& program) {
  const std::string path = program.empty() ? kPetProgram : program.string();
  pid_ = fork();
  if (pid_ != 0) {
    if (pid_ > 0) setpgid(pid_, pid_);  // also here, so the group exists before either side goes on
    return;
  }
  // Its own process group, which whatever the pet starts joins, so the test can end them all.
  setpgid(0, 0);
  // This runs in the child, so the test's own environment stays as it was. The caller's variables
  // are set last and may replace these two.
  setenv("XDG_RUNTIME_DIR", folders.runtime.c_str(), 1);
  setenv("XDG_DATA_HOME", folders.data.c_str(), 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  // Reached when execv failed. _exit skips the exit handlers and output buffers inherited from the
  // test, and Wait then reports 127.
  _exit(127);
}

// The group too: a program the pet started (a settings program) must not outlive the test, even
// when the pet died first and left it behind. The pet is reaped only here, so its id, which names
// the group, cannot have gone to another process meanwhile.
PetProcess::~PetProcess() {
  if (pid_ <= 0) return;
  // A negative id addresses the whole group. The second call reaches the pet itself should the
  // group not exist, and does no harm when the pet has already ended.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> PetProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exitCode_) {
    siginfo_t info{};
    // WNOWAIT leaves the ended child unreaped, so its id stays taken until the destructor. With
    // WNOHANG a running child leaves si_pid at the zero set above, hence the comparison. The look
    // comes before the deadline check, so even a timeout of 0 gets one. A pet ended by SIGKILL,
    // signal 9, gives 128 + 9 = 137.
    if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
      exitCode_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    else if (std::chrono::steady_clock::now() > deadline)
      return std::nullopt;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exitCode_;
}

void PetProcess::Signal(int signal) { kill(pid_, signal); }

std::optional<int> RunPetToEnd(const PetFolders& folders, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds timeout) {
  // A pet that outlasts the timeout is killed, with its group, when this object goes at the
  // return.
  PetProcess pet(folders, arguments);
  return pet.Wait(timeout);
}

std::string ShellOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
  return output;
}

namespace {

std::string VisiblePetWindows(pid_t pid) {
  return ShellOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                     " --name '猫咪桌宠' 2>/dev/null");
}

}  // namespace

std::optional<std::string> WaitForPetWindow(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string windows = VisiblePetWindows(pid);
    if (!windows.empty()) return windows.substr(0, windows.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

std::optional<std::string> OpenPetMenu(pid_t pid, const std::string& petWindow, std::chrono::milliseconds timeout) {
  // Searched without the window name, unlike VisiblePetWindows, so that the menu's window is found
  // too.
  const std::string visible = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
  const auto lines = [](const std::string& text) {
    std::set<std::string> found;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
      if (!line.empty()) found.insert(line);
    return found;
  };
  // Taken before the click; a window missing from this set must have appeared after it.
  const std::set<std::string> before = lines(ShellOutput(visible));
  // The point is relative to the window: 168, 125 is the middle of a pet 336 x 250 in size.
  ShellOutput("xdotool mousemove --window " + petWindow + " 168 125 click 3");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // A new window alone is not enough, since the menu may be mapped before it holds the keyboard;
    // keys sent in between would go elsewhere.
    for (const std::string& window : lines(ShellOutput(visible)))
      if (!before.contains(window) && KeyboardGrabbedByAnother()) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

bool WaitForNoPetWindow(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // An ended process has no window either, so true does not tell a hidden pet from one that is
    // gone.
    if (VisiblePetWindows(pid).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

WindowGeometry GeometryOf(const std::string& window) {
  // "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines.
  std::istringstream lines(ShellOutput("xdotool getwindowgeometry --shell " + window));
  WindowGeometry geometry;
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    // Lines without "=" are passed over and other keys ignored; a key that never comes leaves its
    // field at 0.
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

std::string ReadWholeText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty text, the same as an empty file.
  text << file.rdbuf();
  return text.str();
}
