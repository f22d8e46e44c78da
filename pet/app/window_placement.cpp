/*
 * Moves values between the pet window, its monitor and the preferences. Fitting reads the window's
 * device geometry, lets FitPetRect decide the rectangle and sets the result back on the window,
 * all in device pixels except the logical width, which goes along with the monitor's DPI.
 */
#include "pet/app/window_placement.h"

#include "pet/app/pet_app.h"
#include "pet/app/placement.h"
#include "platform/pet_window.h"
#include "platform/screen.h"

namespace {

// Adds the width because QRect::right() is inclusive: left 100 and width 50 give 150 here, where
// QRect::right() returns 149.
PixelRect ToPixelRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

void FitToMonitor(PetApp& app, bool initial) {
  const QRect current = app.window->DeviceGeometry();
  const MonitorArea monitor = MonitorNearest(current);
  PlacementRequest request;
  request.window = ToPixelRect(current);
  request.workArea = ToPixelRect(monitor.workArea);
  request.logicalWidth = app.preferences.width;
  request.dpi = monitor.dpi;
  request.initial = initial;
  request.savedPosition = app.preferences.position;
  const PixelRect placed = FitPetRect(request);
  app.window->SetDeviceGeometry(QRect(placed.left, placed.top, placed.width(), placed.height()));
  KeepAwake(app, 0.3);
}

void ApplyZOrder(PetApp& app, bool show) {
  if (show)
    app.window->ShowNoActivate(app.preferences.top);
  else
    app.window->SetTopmost(app.preferences.top);
}

WindowOrigin CurrentWindowOrigin(const PetApp& app) {
  if (!app.window) return {app.preferences.x, app.preferences.y};
  const QPoint origin = app.window->DeviceGeometry().topLeft();
  return {origin.x(), origin.y()};
}
