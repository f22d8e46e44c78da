/*
 * Shows a tray icon and passes context-menu requests and double-clicks to the sink; other
 * activations do nothing.
 */
#include "platform/tray.h"

#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, PetEventSink sink)
    : icon_(std::make_unique<QSystemTrayIcon>(icon)) {
  // A tip longer than 127 UTF-16 units loses its end.
  icon_->setToolTip(tip.left(127));
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [sink](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Context) sink(PetEvent::Of(PetEventType::kTrayMenu));
    if (reason == QSystemTrayIcon::DoubleClick) sink(PetEvent::Of(PetEventType::kTrayDoubleClick));
  });
  icon_->show();
}

TrayIcon::~TrayIcon() { icon_->hide(); }
