#include "platform/tray.h"

#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, Callback callback)
    : icon_(std::make_unique<QSystemTrayIcon>(icon)) {
  icon_->setToolTip(tip.left(127));
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [callback](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::Context: callback(WM_RBUTTONUP); break;
      case QSystemTrayIcon::DoubleClick: callback(WM_LBUTTONDBLCLK); break;
      case QSystemTrayIcon::Trigger: callback(WM_LBUTTONUP); break;
      default: break;
    }
  });
  icon_->show();
}

TrayIcon::~TrayIcon() { icon_->hide(); }
