#pragma once
// The notification-area icon. Clicks arrive as the mouse message a tray callback carries
// (WM_RBUTTONUP for the context request, WM_LBUTTONDBLCLK, WM_LBUTTONUP).
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

#include "pet/base/window_messages.h"

class QSystemTrayIcon;

class TrayIcon {
 public:
  using Callback = std::function<void(WindowMessage mouseMessage)>;
  // Registers the icon with the tray host; with no host the pet simply has no icon.
  TrayIcon(const QIcon& icon, const QString& tip, Callback callback);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};
