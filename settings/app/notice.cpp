/*
 * Shows one line of text over the window, fades it in and hides it when a single-shot timer fires.
 * Each new text restarts both the fade and the timer, so the time on show counts from the latest
 * one. The constructor puts an event filter on the parent, which moves a visible notice when the
 * parent is resized.
 */
#include "settings/app/notice.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>

Notice::Notice(QWidget* parent, QWidget* area) : QFrame(parent), area_(area), text_(new QLabel) {
  setObjectName(QStringLiteral("Notice"));
  setAccessibleName(QStringLiteral("提示"));
  text_->setObjectName(QStringLiteral("NoticeText"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 10, 20, 10);
  row->addWidget(text_);
  auto* opacity = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(opacity);
  fade_ = new QPropertyAnimation(opacity, "opacity", this);
  fade_->setDuration(160);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kShownMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    timer_.stop();
    hide();
  });
  // The notice sits in no layout, so nothing else would move it when the parent changes size.
  parent->installEventFilter(this);
  hide();
}

void Notice::Confirm(const QString& text) {
  timer_.stop();
  text_->setText(text);
  // The size has to fit the new text before Place() reads width() and height().
  adjustSize();
  Place();
  show();
  raise();
  fade_->stop();
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->start();
  timer_.start();
}

void Notice::Stop() {
  timer_.stop();
  hide();
}

QString Notice::text() const { return text_->text(); }

bool Notice::eventFilter(QObject* watched, QEvent* event) {
  // A hidden notice can wait, because Confirm() places it again before showing it.
  if (watched == parent() && event->type() == QEvent::Resize && isVisible()) Place();
  return QFrame::eventFilter(watched, event);
}

void Notice::Place() {
  // Both cases give the parent's coordinates: its own rect() starts at 0,0, while a child's
  // geometry() is already relative to it. With an area 800 wide at left 176 and a notice 200 wide,
  // x is 176 + 300 = 476.
  const QRect area = area_ == parentWidget() ? area_->rect() : area_->geometry();
  move(area.left() + (area.width() - width()) / 2, area.bottom() - height() - 32);
}
