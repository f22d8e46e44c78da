#pragma once
// The settings program started by a real pet on the private X server, found as a person would
// find it: through the pet's menu, its socket and its window.
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "pet/app/pet_menu.h"
#include "settings/link/pet_connection.h"
#include "tests/app/pet_process.h"

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

inline std::optional<std::filesystem::path> SocketMatching(const std::filesystem::path& folder, const std::string& pattern) {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
    if (std::regex_match(entry.path().filename().string(), std::regex(pattern))) return entry.path();
  return std::nullopt;
}

// The key presses that reach the menu item from the opened menu (the first Down lands on the first
// item; separators are skipped).
inline std::string DownsTo(int id) {
  std::string keys;
  for (const PetMenuItem& item : BuildPetMenu(true, true, false, false)) {
    if (item.separator) continue;
    keys += " Down";
    if (item.id == id) return keys;
  }
  return keys;
}

// The pet's link as the settings program sees it: the socket named after the pet window's id at
// the time of the request.
inline std::optional<PetConnection> PetLink(const std::filesystem::path& runtime) {
  const std::optional<std::filesystem::path> control = SocketMatching(runtime, "Purrkey-[0-9]+\\.ctl");
  if (!control) return std::nullopt;
  return PetConnection(
      QString::fromStdString(std::regex_replace(control->filename().string(), std::regex("Purrkey-([0-9]+)\\.ctl"), "$1")),
      runtime);
}

struct SettingsWindowOnScreen {
  std::filesystem::path socket;
  std::string pid;
  std::string window;  // X window id
};

// Chooses the menu item in the pet's menu and waits for the settings window it opens.
inline std::optional<SettingsWindowOnScreen> OpenSettingsFromPetMenu(pid_t pet, const std::string& petWindow,
                                                                      const std::filesystem::path& runtime, int menuItem) {
  using namespace std::chrono_literals;
  if (!OpenPetMenu(pet, petWindow, kPatience)) return std::nullopt;
  ShellOutput("xdotool key" + DownsTo(menuItem) + " Return");
  SettingsWindowOnScreen found;
  std::optional<std::filesystem::path> socket;
  if (!WaitFor([&] { return (socket = SocketMatching(runtime, "Purrkey\\.Settings-[0-9]+\\.ctl")).has_value(); }, kPatience))
    return std::nullopt;
  found.socket = *socket;
  found.pid = std::regex_replace(socket->filename().string(), std::regex("Purrkey\\.Settings-([0-9]+)\\.ctl"), "$1");
  if (!WaitFor([&] {
        found.window = ShellOutput("xdotool search --onlyvisible --pid " + found.pid + " 2>/dev/null | head -1");
        return !found.window.empty();
      }, kPatience))
    return std::nullopt;
  return found;
}
