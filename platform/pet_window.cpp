#include "platform/pet_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <cmath>

#include "pet/base/pixel_rect.h"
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

PetWindow::PetWindow(bool windowMode, MessageHandler handler) : handler_(std::move(handler)), windowMode_(windowMode) {
  setTitle(QString::fromUtf8(kWindowTitle));
  Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::Tool;
  if (!windowMode_) flags |= Qt::WindowDoesNotAcceptFocus;
  setFlags(flags);
  const auto displayChanged = [this] { handler_(WM_DISPLAYCHANGE, 0, 0); };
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
  connect(screen, &QScreen::geometryChanged, this, [this] { handler_(WM_DISPLAYCHANGE, 0, 0); });
  connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this, screen] {
    if (screen == this->screen()) OnScreenChanged(screen);
  });
}

void PetWindow::OnScreenChanged(QScreen*) {
  const QRect rect = DeviceGeometry();
  PixelRect suggested{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  handler_(WM_DPICHANGED, static_cast<WParam>(Dpi()) * 0x10001, reinterpret_cast<LParam>(&suggested));
}

QRect PetWindow::DeviceGeometry() const { return LogicalToDevice(geometry(), screen()); }

void PetWindow::SetDeviceGeometry(const QRect& rect) {
  const MonitorArea monitor = MonitorNearest(rect);
  setGeometry(DeviceToLogical(rect, monitor.screen != nullptr ? monitor.screen : screen()));
}

void PetWindow::MoveTo(const QPoint& deviceTopLeft) {
  setPosition(DeviceToLogical(deviceTopLeft, screen()));
}

QSize PetWindow::ClientSize() const { return DeviceGeometry().size(); }

int PetWindow::Dpi() const { return static_cast<int>(std::lround(96 * devicePixelRatio())); }

void PetWindow::ShowNoActivate(bool topmost) {
  SetTopmost(topmost);
  create();
  SetTaskbarAndPagerHints();
  setVisible(true);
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
  handler_(WM_CAPTURECHANGED, 0, 0);
}

std::uint64_t PetWindow::NativeId() { return static_cast<std::uint64_t>(winId()); }

bool PetWindow::event(QEvent* event) {
  if (event->type() == QEvent::Close) {
    event->ignore();
    handler_(WM_CLOSE, 0, 0);
    return true;
  }
  return QWindow::event(event);
}

void PetWindow::exposeEvent(QExposeEvent*) { handler_(WM_PAINT, 0, 0); }

LParam PetWindow::DevicePosition(const QMouseEvent* event) const {
  const double ratio = devicePixelRatio();
  const QPointF position = event->position() * ratio;
  return PackPointerPosition(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

void PetWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) handler_(WM_LBUTTONDOWN, 1, DevicePosition(event));
  event->accept();
}

void PetWindow::mouseMoveEvent(QMouseEvent* event) {
  handler_(WM_MOUSEMOVE, 0, DevicePosition(event));
  event->accept();
}

void PetWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) handler_(WM_LBUTTONUP, 0, DevicePosition(event));
  if (event->button() == Qt::RightButton) handler_(WM_RBUTTONUP, 0, DevicePosition(event));
  event->accept();
}
