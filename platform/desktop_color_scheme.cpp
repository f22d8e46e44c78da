#include "platform/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.Settings";
constexpr char kGroup[] = "org.freedesktop.appearance";
constexpr char kKey[] = "color-scheme";
// The portal answers at once when it runs; the window does not wait longer for one that does not.
constexpr int kReplyTimeoutMs = 300;

// color-scheme: 0 no preference, 1 prefer dark, 2 prefer light. The value may come wrapped in
// one more variant (older portals).
std::optional<bool> PrefersDarkFrom(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  if (!ok) return std::nullopt;
  return scheme == 1;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {
  QDBusConnection::sessionBus().connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                        QString::fromLatin1(kInterface), QStringLiteral("SettingChanged"), this,
                                        SLOT(SettingChanged(QDBusMessage)));
}

std::optional<bool> DesktopColorScheme::PrefersDark() {
  QDBusMessage read = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                     QString::fromLatin1(kInterface), QStringLiteral("Read"));
  read << QString::fromLatin1(kGroup) << QString::fromLatin1(kKey);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(read, QDBus::Block, kReplyTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    return PrefersDarkFrom(reply.arguments().first());
  if (reply.errorName() == u"org.freedesktop.DBus.Error.NoReply") {
    // A portal that is still starting answers later: its answer counts as a change.
    auto* late = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(read), this);
    connect(late, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* watcher) {
      const QDBusMessage answer = watcher->reply();
      if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
        if (const std::optional<bool> dark = PrefersDarkFrom(answer.arguments().first())) emit Changed(*dark);
      watcher->deleteLater();
    });
  }
  return std::nullopt;
}

void DesktopColorScheme::SettingChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();  // namespace, key, value
  if (arguments.size() != 3 || arguments[0].toString() != QLatin1String(kGroup) || arguments[1].toString() != QLatin1String(kKey))
    return;
  if (const std::optional<bool> dark = PrefersDarkFrom(arguments[2])) emit Changed(*dark);
}
