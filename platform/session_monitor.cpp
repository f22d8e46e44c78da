/*
 * Turns D-Bus signals from logind and the screen saver into Pause events on one sink, each with a
 * reason and whether that reason begins or ends. WatchSession follows locking and the session's
 * Active property, WatchPower follows sleep and the screen saver. Flags record which subscriptions
 * were made, so the Unwatch methods can be called at any time and the destructor simply calls
 * both.
 */
#include "platform/session_monitor.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// Screen saver services differ in the path they use, so both are subscribed to.
const QString kScreenSaverPaths[] = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
// The calls block their thread, so this bounds how long an unresponsive logind can hold it up.
constexpr int kCallTimeoutMs = 1000;

// The login session of this process, as logind's object path; empty when there is none.
QString FindSessionPath(QDBusConnection& bus) {
  QDBusMessage call = QDBusMessage::createMethodCall(kLogin1, kLogin1Path, kManager, QStringLiteral("GetSessionByPID"));
  // D-Bus matches argument types exactly and GetSessionByPID takes an unsigned 32-bit number,
  // hence the cast from the signed pid_t.
  call << static_cast<quint32>(getpid());
  const QDBusReply<QDBusObjectPath> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  return reply.isValid() ? reply.value().path() : QString();
}

}  // namespace

SessionMonitor::SessionMonitor(PetEventSink sink) : sink_(std::move(sink)) {}

SessionMonitor::~SessionMonitor() {
  UnwatchPower();
  UnwatchSession();
}

bool SessionMonitor::WatchSession() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  // The path is kept because UnwatchSession must name the same one, and OnSessionPropertiesChanged
  // sends its query there.
  sessionPath_ = FindSessionPath(bus);
  if (sessionPath_.isEmpty()) return false;
  // SLOT passes the slot's name and parameter types as text: a renamed slot or changed parameter
  // still compiles, but the connection then fails at run time. The three results are kept apart so
  // that one failure does not prevent the other subscriptions.
  const bool lock = bus.connect(kLogin1, sessionPath_, kSession, QStringLiteral("Lock"), this, SLOT(OnLock()));
  const bool unlock = bus.connect(kLogin1, sessionPath_, kSession, QStringLiteral("Unlock"), this, SLOT(OnUnlock()));
  const bool active = bus.connect(kLogin1, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"), this,
                                  SLOT(OnSessionPropertiesChanged(QString, QVariantMap, QStringList)));
  watchingSession_ = lock || unlock || active;
  return watchingSession_;
}

void SessionMonitor::UnwatchSession() {
  if (!watchingSession_) return;
  QDBusConnection bus = QDBusConnection::systemBus();
  // Each disconnect repeats the arguments of its connect, since that is how Qt finds the
  // subscription; one that was never made is just not found.
  bus.disconnect(kLogin1, sessionPath_, kSession, QStringLiteral("Lock"), this, SLOT(OnLock()));
  bus.disconnect(kLogin1, sessionPath_, kSession, QStringLiteral("Unlock"), this, SLOT(OnUnlock()));
  bus.disconnect(kLogin1, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(OnSessionPropertiesChanged(QString, QVariantMap, QStringList)));
  watchingSession_ = false;
}

bool SessionMonitor::WatchPower() {
  QDBusConnection system = QDBusConnection::systemBus();
  if (system.isConnected())
    watchingSleep_ = system.connect(kLogin1, kLogin1Path, kManager, QStringLiteral("PrepareForSleep"), this,
                                    SLOT(OnPrepareForSleep(bool)));
  // The screen saver is on the session bus while logind is on the system bus, so either may be
  // missing and the other still gets watched.
  QDBusConnection session = QDBusConnection::sessionBus();
  if (session.isConnected())
    for (const QString& path : kScreenSaverPaths)
      watchingScreenSaver_ |= session.connect(kScreenSaver, path, kScreenSaver, QStringLiteral("ActiveChanged"), this,
                                              SLOT(OnScreenSaverActiveChanged(bool)));
  return watchingSleep_ || watchingScreenSaver_;
}

void SessionMonitor::UnwatchPower() {
  if (watchingSleep_)
    QDBusConnection::systemBus().disconnect(kLogin1, kLogin1Path, kManager, QStringLiteral("PrepareForSleep"), this,
                                            SLOT(OnPrepareForSleep(bool)));
  if (watchingScreenSaver_)
    for (const QString& path : kScreenSaverPaths)
      QDBusConnection::sessionBus().disconnect(kScreenSaver, path, kScreenSaver, QStringLiteral("ActiveChanged"), this,
                                               SLOT(OnScreenSaverActiveChanged(bool)));
  // Clearing the flags makes a second call, such as the destructor's, do nothing.
  watchingSleep_ = watchingScreenSaver_ = false;
}

// logind sends true just before the system sleeps and false after it wakes, so the argument serves
// directly as the start of the pause.
void SessionMonitor::OnPrepareForSleep(bool start) { sink_(PetEvent::Pause(kPauseSuspended, start)); }

void SessionMonitor::OnLock() { sink_(PetEvent::Pause(kPauseLocked, true)); }

void SessionMonitor::OnUnlock() { sink_(PetEvent::Pause(kPauseLocked, false)); }

void SessionMonitor::OnSessionPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                                const QStringList& invalidated) {
  // PropertiesChanged is emitted for any interface of the session object, so the others are
  // filtered out here.
  if (interfaceName != kSession) return;
  const auto active = changed.find(QStringLiteral("Active"));
  if (active != changed.end()) {
    SessionActiveChanged(active->toBool());
    return;
  }
  // A property may be announced by name only, without its value. Active then has to be fetched
  // with Get; changes to other properties end here.
  if (!invalidated.contains(QStringLiteral("Active"))) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kLogin1, sessionPath_, kProperties, QStringLiteral("Get"));
  call << kSession << QStringLiteral("Active");
  const QDBusReply<QDBusVariant> reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
  // Get wraps the value in a variant, which is unpacked first. If the call fails or times out, no
  // event is sent and the last reported state stands.
  if (reply.isValid()) SessionActiveChanged(reply.value().variant().toBool());
}

// The sense is inverted: Active turning false, as when another session comes to the front, begins
// the pause, and true ends it.
void SessionMonitor::SessionActiveChanged(bool active) { sink_(PetEvent::Pause(kPauseDisconnected, !active)); }

// The screen saver stands for the display going off and on.
void SessionMonitor::OnScreenSaverActiveChanged(bool active) { sink_(PetEvent::Pause(kPauseDisplayOff, active)); }
