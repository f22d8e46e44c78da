#pragma once
// Screens in device pixels: the pointer, the virtual screen, monitors with their work areas and
// DPI, and conversions between Qt's logical coordinates and device pixels.
#include <QPoint>
#include <QRect>
#include <optional>

class QScreen;

// Whether an X display can be opened (before Qt, which aborts without one).
bool DisplayAvailable();

// The pointer on the root window in device pixels; nullopt when the X server does not answer.
std::optional<QPoint> PointerPosition();

// The union of all screens in device pixels.
QRect VirtualScreenRect();

struct MonitorArea {
  QRect workArea;  // device pixels
  int dpi = 96;    // 96 × device pixel ratio
  QScreen* screen = nullptr;
};

// The monitor the rectangle (device pixels) overlaps most, else the nearest one.
MonitorArea MonitorNearest(const QRect& deviceRect);

QRect LogicalToDevice(const QRect& logical, const QScreen* screen);
QRect DeviceToLogical(const QRect& device, const QScreen* screen);
QPoint DeviceToLogical(const QPoint& device, const QScreen* screen);
