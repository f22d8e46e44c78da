#pragma once
// Opening the settings program on one of its pages (0 preferences, 1 skin gallery, 2 shape
// editor): a running one is asked to show the page, otherwise a new one is started, and when
// none can be started the pet's own skin dialog or a warning stands in.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pet/base/hresult.h"

class PetApp;
class SettingsProcess;

// "settings/Purrkey.Settings" beside the pet program.
std::filesystem::path DefaultSettingsProgram();

// The settings program's arguments after its path: the pet window in decimal, then, only when a
// theme is set, the theme and the data folder (a trailing separator followed by ".").
std::vector<std::string> SettingsArguments(std::uint64_t petWindow, const std::string& theme,
                                           const std::filesystem::path& dataFolder);

// The settings program the pet started and keeps.
class SettingsLauncher {
 public:
  // Throws HResultError when the runtime folder of the settings window's socket is unusable.
  explicit SettingsLauncher(std::filesystem::path program);
  ~SettingsLauncher();
  SettingsLauncher(const SettingsLauncher&) = delete;
  SettingsLauncher& operator=(const SettingsLauncher&) = delete;

  HRESULT Start(const std::vector<std::string>& arguments);
  bool Running();
  // The program's process id while it runs.
  std::optional<pid_t> RunningProcess();
  // Posts a message to the main window of the running program; false without one.
  bool PostToMainWindow(std::uint32_t message, std::uint64_t wParam);
  // The socket the program's main window listens on while it is shown (FindMainWindowOfProcess).
  std::optional<std::filesystem::path> MainWindow() const;

 private:
  const std::filesystem::path program_;
  const std::filesystem::path runtimeFolder_;
  std::unique_ptr<SettingsProcess> process_;
};

void OpenSettings(PetApp& app, int page);

// At exit: a settings program still running is asked to close its main window.
void CloseSettingsProgram(PetApp& app);
