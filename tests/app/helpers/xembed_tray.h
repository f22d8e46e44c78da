#pragma once
// A classic system tray manager for tests: owns _NET_SYSTEM_TRAY_S0, announces itself, and reports
// each dock request as "docked WINDOW". Kept apart from the Qt code, whose headers clash with Xlib's macros.
#include <functional>
#include <memory>
#include <string>

class XEmbedTray {
 public:
  explicit XEmbedTray(std::function<void(const std::string&)> say);
  ~XEmbedTray();
  bool Start();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
