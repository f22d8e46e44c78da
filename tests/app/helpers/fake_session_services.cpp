// Stands in for the login manager on the system bus and the screen saver on the session bus,
// so tests can lock the session, suspend the system and blank the display at will.
// Prints "ready" once it owns both names, then reads one command per line from standard input:
//   lock | unlock | suspend | resume | display-off | display-on | deactivate | activate
// and emits the matching signal. Ends at the end of its input.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/test");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

class LoginManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public slots:
  // Every process belongs to the one test session.
  QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(kSessionPath); }
};

namespace {

void Emit(QDBusConnection bus, const QString& path, const QString& interfaceName, const QString& name,
          const QVariantList& arguments = {}) {
  QDBusMessage signal = QDBusMessage::createSignal(path, interfaceName, name);
  signal.setArguments(arguments);
  bus.send(signal);
}

bool RunCommand(const std::string& command) {
  QDBusConnection system = QDBusConnection::systemBus();
  QDBusConnection session = QDBusConnection::sessionBus();
  const QString manager = kLogin1 + QStringLiteral(".Manager");
  const QString loginSession = kLogin1 + QStringLiteral(".Session");
  if (command == "lock") Emit(system, kSessionPath, loginSession, QStringLiteral("Lock"));
  else if (command == "unlock") Emit(system, kSessionPath, loginSession, QStringLiteral("Unlock"));
  else if (command == "suspend") Emit(system, kLogin1Path, manager, QStringLiteral("PrepareForSleep"), {true});
  else if (command == "resume") Emit(system, kLogin1Path, manager, QStringLiteral("PrepareForSleep"), {false});
  else if (command == "deactivate" || command == "activate")
    Emit(system, kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         {loginSession, QVariantMap{{QStringLiteral("Active"), command == "activate"}}, QStringList()});
  else if (command == "display-off")
    Emit(session, QStringLiteral("/org/freedesktop/ScreenSaver"), kScreenSaver, QStringLiteral("ActiveChanged"), {true});
  else if (command == "display-on")
    Emit(session, QStringLiteral("/org/freedesktop/ScreenSaver"), kScreenSaver, QStringLiteral("ActiveChanged"), {false});
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection system = QDBusConnection::systemBus();
  QDBusConnection session = QDBusConnection::sessionBus();
  LoginManager manager;
  if (!system.registerObject(kLogin1Path, &manager, QDBusConnection::ExportAllSlots) ||
      !system.registerService(kLogin1) || !session.registerService(kScreenSaver)) {
    std::fprintf(stderr, "cannot take the login manager's and the screen saver's names\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    do {
      std::string line;
      if (!std::getline(std::cin, line)) {
        QCoreApplication::quit();
        return;
      }
      if (!RunCommand(line)) std::fprintf(stderr, "unknown command '%s'\n", line.c_str());
      std::printf("done %s\n", line.c_str());
      std::fflush(stdout);
    } while (std::cin.rdbuf()->in_avail() > 0);
  });
  return QCoreApplication::exec();
}

#include "fake_session_services.moc"
