/*
 * Keeps the newest frame and paints it scaled into a centred square. PixelSide tells the owner
 * which side to request, and Resized tells it when to ask again.
 */
#include "settings/editor/live_preview_view.h"

#include <QEvent>
#include <QPainter>

#include "settings/shape/preview_framing.h"

LivePreviewView::LivePreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShapePreview"));
  setAccessibleName(QStringLiteral("造型预览"));
  setMinimumSize(240, 240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LivePreviewView::ShowFrame(const QImage& frame) {
  frame_ = frame;
  update();
}

void LivePreviewView::Clear() {
  frame_ = QImage();
  update();
}

int LivePreviewView::PixelSide(int largestSide) const {
  return PreviewPixelSide(width(), height(), devicePixelRatioF(), largestSide);
}

void LivePreviewView::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int side = std::min(width(), height());
  // In a 500 × 300 view the side is 300 and the square starts at (100, 0).
  const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
  painter.drawImage(square, frame_);
}

void LivePreviewView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

bool LivePreviewView::event(QEvent* event) {
  // A move to another screen can change the pixel density while the size stays the same, so no
  // resizeEvent would report it.
  if (event->type() == QEvent::ScreenChangeInternal) emit Resized();
  return QWidget::event(event);
}
