#pragma once
// Session, suspend and display notifications from systemd-logind (system bus) and the screen
// saver (session bus), delivered as WM_WTSSESSION_CHANGE and WM_POWERBROADCAST messages.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "pet/base/window_messages.h"

class SessionMonitor : public QObject {
  Q_OBJECT

 public:
  // Receives each notification synchronously; lParam of a power-setting change points to a
  // PowerBroadcastSetting that lives for the call.
  using Receiver = std::function<void(WindowMessage, WParam, LParam)>;
  explicit SessionMonitor(Receiver receiver);
  ~SessionMonitor() override;

  // Lock, unlock and the session's Active property. False when there is no login session to watch.
  bool WatchSession();

  // Suspend and resume, and the display going off and on (screen saver). False when neither
  // source can be watched.
  bool WatchPower();

 private slots:
  void OnPrepareForSleep(bool start);
  void OnLock();
  void OnUnlock();
  void OnSessionPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                  const QStringList& invalidated);
  void OnScreenSaverActiveChanged(bool active);

 private:
  void UnwatchSession();
  void UnwatchPower();
  void SendDisplayStatus(std::uint32_t value);
  void SessionActiveChanged(bool active);

  Receiver receiver_;
  QString sessionPath_;
  bool watchingSession_ = false;
  bool watchingSleep_ = false;
  bool watchingScreenSaver_ = false;
};
