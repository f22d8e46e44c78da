#pragma once
// The pet's window: frameless, a tool window without taskbar or pager entry, never focused,
// above other windows when asked. What happens to it reaches the pet as events; geometry is in
// device pixels.
#include <QRect>
#include <QWindow>
#include <cstdint>
#include <optional>

#include "pet/base/pet_event.h"

class PetWindow : public QWindow {
  Q_OBJECT

 public:
  // windowMode: the capture configuration, which may be focused. The native window is created
  // later (by the GL surface or the first show).
  PetWindow(bool windowMode, PetEventSink sink);
  ~PetWindow() override;

  QRect DeviceGeometry() const;
  void SetDeviceGeometry(const QRect& rect);
  void MoveTo(const QPoint& deviceTopLeft);
  QSize ClientSize() const;
  int Dpi() const;

  // Shows the window without taking the focus; topmost decides whether it stays above others.
  void ShowNoActivate(bool topmost);
  void SetTopmost(bool topmost);
  void HideWindow();

  // Keeps the pointer while a button is held on the pet; releasing it sends kCaptureLost.
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const { return captured_; }

  // The X11 window id, in decimal on the settings program's command line.
  std::uint64_t NativeId();

 protected:
  bool event(QEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void WatchScreen(QScreen* screen);
  void OnScreenChanged(QScreen* screen);
  void SetTaskbarAndPagerHints();
  QPoint DevicePosition(const QMouseEvent* event) const;
  void PlaceNatively();

  PetEventSink sink_;
  // Where the window was put, in device pixels: at a fractional scale Qt's logical pixels do not
  // reach every device pixel (at 1.5, device row 688 lies between logical 458 and 459).
  std::optional<QPoint> devicePosition_;
  bool windowMode_;
  bool captured_ = false;
};
