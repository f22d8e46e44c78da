#pragma once
// The notification-area icon. A request for its menu and a double-click reach the pet as
// kTrayMenu and kTrayDoubleClick events.
#include <QIcon>
#include <QString>
#include <memory>

#include "pet/base/pet_event.h"

class QSystemTrayIcon;

class TrayIcon {
 public:
  // Registers the icon with the tray host; with no host the pet simply has no icon.
  TrayIcon(const QIcon& icon, const QString& tip, PetEventSink sink);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};
