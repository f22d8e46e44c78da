#include "platform/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Short, because the pet asks while it opens a menu; a portal that is there answers at once.
constexpr int kPortalTimeoutMs = 250;

// The portal wraps the value in one or two variants depending on its version.
QVariant Unwrapped(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace

bool ReadPortalColorScheme(PortalColorScheme& scheme) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
      QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
  call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kPortalTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  bool ok = false;
  const uint value = Unwrapped(reply.arguments().first()).toUInt(&ok);
  if (!ok || value > 2) return false;
  scheme = value == 1 ? PortalColorScheme::kDark : value == 2 ? PortalColorScheme::kLight
                                                              : PortalColorScheme::kNoPreference;
  return true;
}

ColorScheme DesktopColorScheme() {
  PortalColorScheme portal = PortalColorScheme::kNoPreference;
  if (ReadPortalColorScheme(portal) && portal != PortalColorScheme::kNoPreference)
    return portal == PortalColorScheme::kDark ? ColorScheme::kDark : ColorScheme::kLight;
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightnessF() < 0.5 ? ColorScheme::kDark : ColorScheme::kLight;
}
