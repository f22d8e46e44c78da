/*
 * Shows one warning at a time in a bar that is hidden, not destroyed, when there is nothing to
 * tell. Warn() overwrites the previous texts, and the close button ends in the same Dismiss() that
 * callers use. Dismissing only hides the bar, so title() and message() still return the last texts
 * afterwards.
 */
#include "settings/app/warning_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WarningBar::WarningBar(QWidget* parent) : QFrame(parent), title_(new QLabel), message_(new QLabel) {
  setObjectName(QStringLiteral("WarningBar"));
  setAccessibleName(QStringLiteral("警告"));
  title_->setObjectName(QStringLiteral("WarningTitle"));
  message_->setObjectName(QStringLiteral("WarningMessage"));
  message_->setWordWrap(true);
  // Lets the user select the message with the mouse, for example to copy it.
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* close = new QPushButton(QStringLiteral("✕"));
  close->setObjectName(QStringLiteral("WarningClose"));
  close->setAccessibleName(QStringLiteral("关闭警告"));
  close->setToolTip(QStringLiteral("关闭"));
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QPushButton::clicked, this, &WarningBar::Dismiss);

  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(title_);
  text->addWidget(message_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 8, 10);
  auto* icon = new QLabel(QStringLiteral("⚠"));
  icon->setObjectName(QStringLiteral("WarningIcon"));
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon);
  // The texts get all the spare width; the icon and the close button stay at the top when the
  // message wraps.
  row->addLayout(text, 1);
  row->addWidget(close, 0, Qt::AlignTop);
  // An explicit hide() keeps the bar hidden when its parent is shown.
  hide();
}

void WarningBar::Warn(const QString& title, const QString& message) {
  title_->setText(title);
  message_->setText(message);
  // An empty message would leave a blank line under the title. This is set on each call because
  // the previous one may have hidden the label.
  message_->setVisible(!message.isEmpty());
  show();
}

void WarningBar::Dismiss() { hide(); }

QString WarningBar::title() const { return title_->text(); }
QString WarningBar::message() const { return message_->text(); }
