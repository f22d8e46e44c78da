#pragma once
// The pet's window: frameless, a tool window without taskbar or pager entry, never focused,
// above other windows when asked. Its Qt events reach the pet as window messages; geometry is in
// device pixels.
#include <QRect>
#include <QWindow>
#include <cstdint>
#include <functional>

#include "pet/base/window_messages.h"

class PetWindow : public QWindow {
  Q_OBJECT

 public:
  using MessageHandler = std::function<LResult(WindowMessage, WParam, LParam)>;

  // windowMode: the capture configuration, which may be focused. The native window is created
  // later (by the GL surface or the first show).
  PetWindow(bool windowMode, MessageHandler handler);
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

  // Keeps the pointer while a button is held on the pet; releasing it sends WM_CAPTURECHANGED.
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
  LParam DevicePosition(const QMouseEvent* event) const;

  MessageHandler handler_;
  bool windowMode_;
  bool captured_ = false;
};
