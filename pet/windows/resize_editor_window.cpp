#include "pet/windows/resize_editor_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTransform>
#include <QWindow>
#include <cmath>

#include "platform/screen.h"

namespace {

constexpr char kWindowTitle[] = "调整大小";

Qt::CursorShape CursorFor(ResizePart part) {
  switch (part) {
    case kPartTopLeft:
    case kPartBottomRight: return Qt::SizeFDiagCursor;
    case kPartTopRight:
    case kPartBottomLeft: return Qt::SizeBDiagCursor;
    case kPartInside: return Qt::SizeAllCursor;
    case kPartCancel:
    case kPartConfirm: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

// The part of the window that takes the pointer, in device pixels: the frame and the two buttons.
// The rest of the button strip lets the pointer through to what lies below, as its clear
// pixels suggest.
QRegion PointerRegion(std::int32_t w, std::int32_t h, std::int32_t dpi) {
  QRegion region(0, 0, w, h);
  const double reach = 15 * DesignScale(dpi) + 1;
  for (const ResizePart button : {kPartCancel, kPartConfirm}) {
    const EditorPoint centre = PartCentre(button, w, h, dpi);
    const QRect box(static_cast<int>(std::floor(centre.x - reach)), static_cast<int>(std::floor(centre.y - reach)),
                    static_cast<int>(std::ceil(2 * reach)), static_cast<int>(std::ceil(2 * reach)));
    region += QRegion(box, QRegion::Ellipse);
  }
  return region;
}

}  // namespace

ResizeEditorWindow::ResizeEditorWindow(ResizeEditorState& state, QWindow* owner) : state_(state) {
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  winId();  // the native window exists from here on, so it can name its owner
  if (owner != nullptr) windowHandle()->setTransientParent(owner);
}

void ResizeEditorWindow::Present(const QImage& picture, const QRect& deviceRect, std::int32_t dpi) {
  const MonitorArea monitor = MonitorNearest(deviceRect);
  const double ratio = monitor.screen != nullptr ? monitor.screen->devicePixelRatio() : 1.0;
  picture_ = picture;
  picture_.setDevicePixelRatio(ratio);
  deviceRect_ = deviceRect;
  setGeometry(DeviceToLogical(deviceRect, monitor.screen));
  const std::int32_t frameHeight = deviceRect.height() - ButtonStripHeight(dpi);
  setMask(QTransform::fromScale(1 / ratio, 1 / ratio).map(PointerRegion(deviceRect.width(), frameHeight, dpi)));
  update();
}

void ResizeEditorWindow::MoveTo(const QRect& deviceRect) {
  deviceRect_ = deviceRect;
  move(DeviceToLogical(deviceRect.topLeft(), screen()));
}

void ResizeEditorWindow::BringToFront() {
  show();
  raise();
  activateWindow();
  setFocus();
}

void ResizeEditorWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), picture_);
}

EditorPoint ResizeEditorWindow::WindowPoint(const QMouseEvent* event) const {
  const QPointF position = event->position() * devicePixelRatio();
  return {position.x(), position.y()};
}

// The pointer as the system has it now, like the window-relative point in device pixels.
ScreenPoint ResizeEditorWindow::PointerOnScreen(const QMouseEvent* event) const {
  if (const std::optional<QPoint> pointer = PointerPosition()) return {pointer->x(), pointer->y()};
  const ScreenPoint inWindow = ClientPoint(WindowPoint(event));
  return {deviceRect_.left() + inWindow.x, deviceRect_.top() + inWindow.y};
}

void ResizeEditorWindow::ShowCursorFor(EditorPoint windowPoint) {
  setCursor(CursorFor(state_.CursorPart(windowPoint)));
}

void ResizeEditorWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  state_.OnPress(WindowPoint(event), PointerOnScreen(event));
  ShowCursorFor(WindowPoint(event));
}

void ResizeEditorWindow::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // A drag whose release went elsewhere (another client took the pointer) has lost its capture.
  if (state_.ActivePart() != kPartNone && !event->buttons().testFlag(Qt::LeftButton)) state_.OnCaptureLost();
  state_.OnMove(PointerOnScreen(event));
  ShowCursorFor(WindowPoint(event));
}

void ResizeEditorWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  state_.OnRelease(WindowPoint(event));
  ShowCursorFor(WindowPoint(event));
}

void ResizeEditorWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: state_.Confirm(); break;
    case Qt::Key_Escape: state_.Cancel(); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void ResizeEditorWindow::closeEvent(QCloseEvent* event) {
  event->ignore();  // the pet closes the editor when it ends editing
  state_.Cancel();
}
