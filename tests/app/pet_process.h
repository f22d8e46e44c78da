#pragma once
// The pet program as a child process with its own runtime and data folders, and the X window
// it shows, for tests that run on the private X server of tests/with-display.sh.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Fresh folders for one test: runtime (0700), data home, and a scratch folder for outputs;
// removed with the object.
struct PetFolders {
  PetFolders() = default;
  PetFolders(PetFolders&& other) noexcept : root(std::move(other.root)), runtime(std::move(other.runtime)),
      data(std::move(other.data)), scratch(std::move(other.scratch)) { other.root.clear(); }
  PetFolders(const PetFolders&) = delete;
  PetFolders& operator=(const PetFolders&) = delete;
  ~PetFolders();

  std::filesystem::path root;
  std::filesystem::path runtime;
  std::filesystem::path data;
  std::filesystem::path scratch;
};

PetFolders FreshPetFolders(const std::string& name);

// How long a test waits for what the pet normally does within seconds (start, show a window, open
// its menu, end): generous, so that a pet slowed down by a loaded machine still makes it, while a
// pet that hangs is found all the same, only later.
inline constexpr std::chrono::seconds kPatience{300};

// Variables set for the child on top of the test's own environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

class PetProcess {
 public:
  // `program` is the pet program, or a copy of it placed elsewhere.
  PetProcess(const PetFolders& folders, const std::vector<std::string>& arguments,
             const Environment& environment = {}, const std::filesystem::path& program = {});
  ~PetProcess();  // kills a process still running and whatever it started
  PetProcess(const PetProcess&) = delete;
  PetProcess& operator=(const PetProcess&) = delete;

  // The exit code, or nullopt when the process is still running after the timeout (or was
  // ended by a signal, reported as 128 + signal).
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  void Signal(int signal);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// Runs the pet to its end; nullopt when it does not end within the timeout.
std::optional<int> RunPetToEnd(const PetFolders& folders, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds timeout = kPatience);

// Output of a shell command (xdotool), trailing whitespace removed.
std::string ShellOutput(const std::string& command);

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// The process's visible pet window, waited for up to the timeout.
std::optional<std::string> WaitForPetWindow(pid_t pid, std::chrono::milliseconds timeout);
// Until the process has no visible pet window; false after the timeout.
bool WaitForNoPetWindow(pid_t pid, std::chrono::milliseconds timeout);

// Right-clicks the pet window and waits until its menu is on screen, so that keys typed next reach
// the menu even when the pet is still busy with its first frames. The menu's window, or nothing.
std::optional<std::string> OpenPetMenu(pid_t pid, const std::string& petWindow, std::chrono::milliseconds timeout);
WindowGeometry GeometryOf(const std::string& window);

std::string ReadWholeText(const std::filesystem::path& path);
