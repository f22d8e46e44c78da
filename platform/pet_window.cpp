#include "platform/pet_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>

#include "platform/screen.h"

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr char kWindowTitle[] = "Purrkey · 猫咪桌宠";

Display* X11Display() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

PetWindow::PetWindow(bool windowMode, PetEventSink sink) : sink_(std::move(sink)), windowMode_(windowMode) {
  setTitle(QString::fromUtf8(kWindowTitle));
  Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::Tool;
  if (!windowMode_) flags |= Qt::WindowDoesNotAcceptFocus;
  setFlags(flags);
  const auto displayChanged = [this] { sink_(PetEvent::Of(PetEventType::kDisplayChanged)); };
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, displayChanged](QScreen* screen) {
    WatchScreen(screen);
    displayChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, displayChanged);
  for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
  connect(this, &QWindow::screenChanged, this, &PetWindow::OnScreenChanged);
}

PetWindow::~PetWindow() = default;

void PetWindow::WatchScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { sink_(PetEvent::Of(PetEventType::kDisplayChanged)); });
  connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this, screen] {
    if (screen == this->screen()) OnScreenChanged(screen);
  });
}

void PetWindow::OnScreenChanged(QScreen*) {
  const QRect rect = DeviceGeometry();
  sink_(PetEvent::DpiChanged({rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}));
}

QRect PetWindow::DeviceGeometry() const {
  QRect rect = LogicalToDevice(geometry(), screen());
  // Unless something else moved the window since, it is where it was put.
  if (devicePosition_ && DeviceToLogical(*devicePosition_, screen()) == geometry().topLeft())
    rect.moveTopLeft(*devicePosition_);
  return rect;
}

void PetWindow::SetDeviceGeometry(const QRect& rect) {
  const MonitorArea monitor = MonitorNearest(rect);
  setGeometry(DeviceToLogical(rect, monitor.screen != nullptr ? monitor.screen : screen()));
  devicePosition_ = rect.topLeft();
  PlaceNatively();
}

void PetWindow::MoveTo(const QPoint& deviceTopLeft) {
  setPosition(DeviceToLogical(deviceTopLeft, screen()));
  devicePosition_ = deviceTopLeft;
  PlaceNatively();
}

// The X server takes the position in device pixels as it is; Qt keeps the logical position it
// rounds to, which is what DeviceGeometry compares with.
void PetWindow::PlaceNatively() {
  Display* display = X11Display();
  if (handle() == nullptr || display == nullptr || !devicePosition_) return;
  XMoveWindow(display, static_cast<::Window>(winId()), devicePosition_->x(), devicePosition_->y());
  XFlush(display);
}

QSize PetWindow::ClientSize() const { return DeviceGeometry().size(); }

int PetWindow::Dpi() const { return static_cast<int>(std::lround(96 * devicePixelRatio())); }

void PetWindow::ShowNoActivate(bool topmost) {
  SetTopmost(topmost);
  create();
  SetTaskbarAndPagerHints();
  PlaceNatively();
  setVisible(true);
  PlaceNatively();
  if (topmost) raise();
}

void PetWindow::SetTopmost(bool topmost) {
  if (flags().testFlag(Qt::WindowStaysOnTopHint) != topmost) setFlag(Qt::WindowStaysOnTopHint, topmost);
  if (topmost && isVisible()) raise();
}

void PetWindow::HideWindow() { setVisible(false); }

// The window manager drops _NET_WM_STATE when a window is withdrawn, so it is set before every map.
void PetWindow::SetTaskbarAndPagerHints() {
  Display* display = X11Display();
  if (display == nullptr || isVisible()) return;
  const ::Window window = static_cast<::Window>(winId());
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom wanted[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                         XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(wanted),
                  2);
  XFlush(display);
}

void PetWindow::SetCapture() {
  // The X server's implicit grab already keeps a held button's events here; the explicit grab
  // only extends it, so a refusal changes nothing.
  setMouseGrabEnabled(true);
  captured_ = true;
}

void PetWindow::ReleaseCapture() {
  if (!captured_) return;
  setMouseGrabEnabled(false);
  captured_ = false;
  sink_(PetEvent::Of(PetEventType::kCaptureLost));
}

std::uint64_t PetWindow::NativeId() { return static_cast<std::uint64_t>(winId()); }

bool PetWindow::event(QEvent* event) {
  if (event->type() == QEvent::Close) {
    event->ignore();
    sink_(PetEvent::Of(PetEventType::kClose));
    return true;
  }
  return QWindow::event(event);
}

// The frame loop does all drawing; without a compositor keeping the window's content, an
// uncovered or newly mapped window needs the last frame shown again.
void PetWindow::exposeEvent(QExposeEvent*) {
  if (isExposed()) sink_(PetEvent::Of(PetEventType::kExposed));
}

QPoint PetWindow::DevicePosition(const QMouseEvent* event) const {
  const QPointF position = event->position() * devicePixelRatio();
  return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

void PetWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint position = DevicePosition(event);
    sink_(PetEvent::Press(position.x(), position.y()));
  }
  event->accept();
}

void PetWindow::mouseMoveEvent(QMouseEvent* event) {
  sink_(PetEvent::Of(PetEventType::kPointerMove));
  event->accept();
}

void PetWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) sink_(PetEvent::Of(PetEventType::kRelease));
  if (event->button() == Qt::RightButton) sink_(PetEvent::Of(PetEventType::kContextMenu));
  event->accept();
}
