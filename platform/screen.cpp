/*
 * Converts between Qt's logical geometry and device pixels by scaling distances from a screen's
 * origin, which has the same coordinates in both. The monitor and virtual screen queries build on
 * that conversion, so their results share one space with the pointer position read from the X
 * server. A null screen counts as ratio 1 with origin (0, 0), which leaves values unchanged.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <cmath>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace {

// Qt keeps a screen's origin in device pixels and scales distances from it.
QPoint ScaleFromOrigin(const QPoint& point, const QPoint& origin, double factor) {
  // With origin (1920, 0) and factor 1.5, the point (2020, 11) has offset (100, 11) and becomes
  // (2070, 17), since lround takes 16.5 away from zero.
  const QPoint offset = point - origin;
  return origin + QPoint(static_cast<int>(std::lround(offset.x() * factor)),
                         static_cast<int>(std::lround(offset.y() * factor)));
}

double RatioOf(const QScreen* screen) { return screen != nullptr ? screen->devicePixelRatio() : 1.0; }

QPoint OriginOf(const QScreen* screen) { return screen != nullptr ? screen->geometry().topLeft() : QPoint(); }

std::int64_t DistanceSquared(const QRect& rect, const QPoint& point) {
  // right() and bottom() are the last pixels inside the rectangle, so a point on the edge has
  // distance 0. The 64-bit type keeps the squares from overflowing.
  const std::int64_t dx = point.x() < rect.left() ? rect.left() - point.x()
                          : point.x() > rect.right() ? point.x() - rect.right() : 0;
  const std::int64_t dy = point.y() < rect.top() ? rect.top() - point.y()
                          : point.y() > rect.bottom() ? point.y() - rect.bottom() : 0;
  return dx * dx + dy * dy;
}

Display* QtDisplay() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->display() : nullptr;
}

// The pointer is asked for in every frame. An answer on Qt's connection wakes Qt's X event
// thread, which reads it and hands it over to the asking thread; on a connection of its own,
// which only the asking thread reads, it arrives without that. Qt's connection when no other
// can be opened.
Display* PointerDisplay() {
  static Display* own = nullptr;
  static bool opened = false;
  Display* qt = QtDisplay();
  // The connection is tried once; after a failure later calls go on with Qt's. While Qt has no
  // display yet, the attempt is not used up.
  if (!opened && qt != nullptr) {
    opened = true;
    // Taking the name from Qt's display makes both connections reach the same server.
    own = XOpenDisplay(DisplayString(qt));
  }
  return own != nullptr ? own : qt;
}

}  // namespace

QRect LogicalToDevice(const QRect& logical, const QScreen* screen) {
  const double ratio = RatioOf(screen);
  const QPoint origin = OriginOf(screen);
  const QPoint topLeft = ScaleFromOrigin(logical.topLeft(), origin, ratio);
  // The size is scaled by itself, not taken from two rounded corners, so it does not vary with the
  // window's position.
  return QRect(topLeft, QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                              static_cast<int>(std::lround(logical.height() * ratio))));
}

QRect DeviceToLogical(const QRect& device, const QScreen* screen) {
  const double ratio = RatioOf(screen);
  return QRect(DeviceToLogical(device.topLeft(), screen),
               QSize(static_cast<int>(std::lround(device.width() / ratio)),
                     static_cast<int>(std::lround(device.height() / ratio))));
}

QPoint DeviceToLogical(const QPoint& device, const QScreen* screen) {
  return ScaleFromOrigin(device, OriginOf(screen), 1.0 / RatioOf(screen));
}

bool DisplayAvailable() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

std::optional<QPoint> PointerPosition() {
  Display* display = PointerDisplay();
  if (display == nullptr) return std::nullopt;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  // False means the pointer is on another X screen than this root window.
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
    return std::nullopt;
  return QPoint(rootX, rootY);
}

QRect VirtualScreenRect() {
  QRect all;
  // United with a null rectangle gives the other one, so the empty start does not pull (0, 0) into
  // the result.
  for (const QScreen* screen : QGuiApplication::screens()) all = all.united(LogicalToDevice(screen->geometry(), screen));
  return all;
}

MonitorArea MonitorNearest(const QRect& deviceRect) {
  MonitorArea best;
  // Starting below zero lets the first screen win even without overlap, so best.screen stays null
  // only when there are no screens.
  std::int64_t bestOverlap = -1;
  std::int64_t bestDistance = LLONG_MAX;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = LogicalToDevice(screen->geometry(), screen);
    const QRect overlap = area.intersected(deviceRect);
    const std::int64_t overlapArea = overlap.isEmpty() ? 0 : std::int64_t{overlap.width()} * overlap.height();
    const std::int64_t distance = DistanceSquared(area, deviceRect.center());
    // Distance decides only between screens that do not overlap the rectangle; equal overlaps
    // above zero keep the earlier screen. A 200×100 window with 120 columns on one screen and 80
    // on the next scores 12000 against 8000.
    if (overlapArea > bestOverlap || (overlapArea == bestOverlap && overlapArea == 0 && distance < bestDistance)) {
      bestOverlap = overlapArea;
      bestDistance = distance;
      best.screen = screen;
    }
  }
  // Without a screen the caller gets an empty work area and 96 DPI.
  if (best.screen != nullptr) {
    best.workArea = LogicalToDevice(best.screen->availableGeometry(), best.screen);
    best.dpi = static_cast<int>(std::lround(96 * best.screen->devicePixelRatio()));
  }
  return best;
}
