// A stand-in for the desktop's settings portal on the test's private session bus: it answers
// org.freedesktop.appearance color-scheme with the number on its command line, and on each line
// of standard input ("0", "1" or "2") changes it and announces the change.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
#include <string>

class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit FakePortal(uint scheme) : scheme_(scheme) {}
  void Set(uint scheme) {
    scheme_ = scheme;
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                      QStringLiteral("org.freedesktop.portal.Settings"),
                                                      QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(scheme_));
    QDBusConnection::sessionBus().send(changed);
  }

 public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    if (group == u"org.freedesktop.appearance" && key == u"color-scheme")
      return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));  // wrapped twice, as older portals do
    return QDBusVariant(QVariant());
  }

 private:
  uint scheme_;
};

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  FakePortal portal(argc > 1 ? static_cast<uint>(std::stoul(argv[1])) : 0);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
    return 1;
  std::cout << "ready" << std::endl;
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) return QCoreApplication::quit();
    portal.Set(static_cast<uint>(std::stoul(line)));
    std::cout << "changed" << std::endl;
  });
  return QCoreApplication::exec();
}

#include "fake_portal.moc"
