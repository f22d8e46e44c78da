/*
 * Fills a modal dialog with an icon and version row above a short description. The empty primary
 * text leaves it with just the close button, and the application version must be set before
 * construction.
 */
#include "settings/app/about_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVersionNumber>

AboutDialog::AboutDialog(QWidget* window)
    : ModalDialog(window, QStringLiteral("关于 Purrkey"), QString(), QStringLiteral("关闭")), version_(new QLabel) {
  setObjectName(QStringLiteral("AboutDialog"));
  const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
  version_->setObjectName(QStringLiteral("VersionText"));
  // Components that are absent count as 0, so "1.2" is shown as 1.2.0.
  version_->setText(QStringLiteral("版本 ") +
                    QStringLiteral("%1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion()));
  auto* heading = new QWidget;
  auto* row = new QHBoxLayout(heading);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  auto* icon = new QLabel;
  icon->setPixmap(QIcon(QStringLiteral(":/settings/101.png")).pixmap(56, 56));
  row->addWidget(icon);
  row->addWidget(version_, 1);
  SetContent(heading);
  // Comes after SetContent because the base class appends to the body in call order.
  SetText(QStringLiteral("Purrkey 是住在桌面角落里的猫：你打字时它跟着敲键盘，还会看着鼠标、摇尾巴。"
                         "这里可以为它挑选皮肤、调整造型和偏好。"));
}

QString AboutDialog::versionText() const { return version_->text(); }
