// Stands in for the desktop around the pet on the test's session bus and X server:
//   --color-scheme N           the settings portal, answering org.freedesktop.appearance color-scheme = N
//   --status-notifier-watcher  a StatusNotifierItem watcher with a host, printing "registered SERVICE"
//   --xembed-tray              a classic system tray manager, printing "docked WINDOW" for each dock request
// Prints "ready" once it owns what it was asked for; ends at the end of its standard input.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "xembed_tray.h"

// Each line is flushed at once: standard output to a pipe is block-buffered, so a test waiting for
// "ready" or "docked" would otherwise see nothing until the buffer filled or the process ended.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class SettingsPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit SettingsPortal(uint colorScheme) : colorScheme_(colorScheme) {}

 public slots:
  // A match is answered with a variant inside a variant, the shape the portal's Read method is
  // known for: with --color-scheme 1 the caller unwraps twice to reach the unsigned integer 1. Any
  // other namespace or key gets an ordinary reply holding a single variant with a string, not a
  // D-Bus error.
  QDBusVariant Read(const QString& nameSpace, const QString& key) {
    if (nameSpace == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
      return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme_)));
    return QDBusVariant(QString());
  }

 private:
  uint colorScheme_;
};

// Items register by calling the slot, and readers see the outcome through the exported properties.
// The list keeps the order of registration, and a service that registers twice is listed twice.
class StatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  // True from the start, without waiting for RegisterStatusNotifierHost, so an item that checks
  // for a host before registering goes ahead.
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const { return items_; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    items_.append(service);
    Say("registered " + service.toStdString());
  }
  void RegisterStatusNotifierHost(const QString&) {}

 private:
  QStringList items_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection session = QDBusConnection::sessionBus();
  std::unique_ptr<SettingsPortal> portal;
  std::unique_ptr<StatusNotifierWatcher> watcher;
  // Constructing the tray opens no X connection; only Start() does, so the two D-Bus roles can run
  // without an X server.
  XEmbedTray tray(Say);
  // Roles can be combined in one run. The colour scheme consumes the argument after it: in
  // "--color-scheme 1 --xembed-tray", i moves from 1 to 2 for the value and the loop goes on at 3.
  // Given last without a value, it falls through to the unknown-argument branch and exit code 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--color-scheme") == 0 && i + 1 < argc) {
      portal = std::make_unique<SettingsPortal>(static_cast<uint>(std::stoul(argv[++i])));
      // The object is registered before the name, so a client that reacts to the name appearing
      // already finds the object behind it.
      if (!session.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal.get(),
                                  QDBusConnection::ExportAllSlots) ||
          !session.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "cannot take the portal's name\n");
        return 1;
      }
    } else if (std::strcmp(argv[i], "--status-notifier-watcher") == 0) {
      watcher = std::make_unique<StatusNotifierWatcher>();
      if (!session.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher.get(),
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
          !session.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "cannot take the watcher's name\n");
        return 1;
      }
    } else if (std::strcmp(argv[i], "--xembed-tray") == 0) {
      if (!tray.Start()) {
        std::fprintf(stderr, "cannot become the system tray\n");
        return 1;
      }
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Say("ready");
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    // The bytes are read only to be dropped, since unread input would keep the notifier firing.
    // End of input also counts as readable and gives 0, which ends the event loop.
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
  });
  return QCoreApplication::exec();
}

#include "fake_desktop_services.moc"
