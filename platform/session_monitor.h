#pragma once
// Session, suspend and display notifications from systemd-logind (system bus) and the screen
// saver (session bus), delivered as pause-reason events.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "pet/base/pet_event.h"

class SessionMonitor : public QObject {
  Q_OBJECT

 public:
  // Each notification reaches the sink at once, as a kPauseReason event.
  explicit SessionMonitor(PetEventSink sink);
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
  void SessionActiveChanged(bool active);

  PetEventSink sink_;
  QString sessionPath_;
  bool watchingSession_ = false;
  bool watchingSleep_ = false;
  bool watchingScreenSaver_ = false;
};
