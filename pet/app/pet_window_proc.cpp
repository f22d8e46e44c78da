/*
 * Routes numbered messages to the input state, the resize editor, the tray, the pause reasons and
 * the window placement, and returns a result value for each. PetWindowProc guards the entry and
 * Dispatch does the routing. Several messages take effect only while app.running is set. The
 * meaning of wParam and lParam depends on the message: for power, DPI and raw input events lParam
 * carries a pointer, which must stay valid during the call.
 */
#include "pet/app/pet_window_proc.h"

#include <exception>

#include "pet/app/pause_reasons.h"
#include "pet/app/pet_app.h"
#include "pet/app/pet_tray.h"
#include "pet/app/window_placement.h"
#include "pet/base/pixel_rect.h"
#include "pet/behaviour/input_state.h"
#include "pet/windows/resize_editor_owner.h"
#include "platform/pet_window.h"

namespace {

// Zero is the answer for a message left to default handling; no system handler is called.
constexpr LResult DefWindowProc() { return 0; }

LResult OnPowerBroadcast(PetApp& app, WParam event, LParam lParam) {
  const PowerBroadcastDecision decision =
      DecidePowerBroadcast(event, reinterpret_cast<const PowerBroadcastSetting*>(lParam));
  if (!decision.handled) return DefWindowProc();
  if (decision.change) SetPauseReason(app, decision.change->reason, decision.change->set);
  // A handled event answers 1 even when it changes no pause reason.
  return 1;
}

LResult OnDpiChanged(PetApp& app, LParam lParam) {
  const auto* suggested = reinterpret_cast<const PixelRect*>(lParam);
  if (suggested != nullptr)
    app.window->SetDeviceGeometry(QRect(suggested->left, suggested->top, suggested->width(), suggested->height()));
  // Runs with or without a suggested rectangle; a null pointer just skips the move above.
  FitToMonitor(app, false);
  return 0;
}

void OnRawInput(PetApp& app, LParam lParam) {
  const auto* event = reinterpret_cast<const RawInputEvent*>(lParam);
  if (event == nullptr) return;
  if (event->keyboard)
    app.input->OnRawKey(event->virtualKey, event->down);
  else
    app.input->OnRawMouse(event->pressed, event->released, event->moved);
}

LResult Dispatch(PetApp& app, WindowMessage message, WParam wParam, LParam lParam) {
  if (message == WM_PET_SHOW) {
    if (app.running) ShowPet(app, true);
    return 0;
  }
  switch (message) {
    case WM_PAINT: return 0;  // the frame loop does all drawing
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE:
      CloseResizeEditor(app, true);
      app.quit = true;
      return 0;
    case WM_DISPLAYCHANGE:
      if (!app.running) return 0;
      // An open editor was given the work area of the old display layout, so it is closed, and the
      // pet put back, before the window is fitted.
      CloseResizeEditor(app, true);
      FitToMonitor(app, false);
      return 0;
    // While the resize editor is open the window follows its frame, so a DPI change is ignored.
    case WM_DPICHANGED: return app.running && !ResizeEditorOpen(app) ? OnDpiChanged(app, lParam) : 0;
    case WM_INPUT: OnRawInput(app, lParam); return DefWindowProc();
    case WM_LBUTTONDOWN: app.input->OnPress(PointerX(lParam), PointerY(lParam)); return 0;
    case WM_MOUSEMOVE: app.input->OnPointerMove(); return 0;
    case WM_LBUTTONUP: app.input->OnRelease(); return 0;
    case WM_CAPTURECHANGED: app.input->OnCaptureChanged(); return 0;
    case WM_RBUTTONUP:
      if (app.running) ShowPetMenu(app);
      return 0;
    case WM_POWERBROADCAST:
      // Verification takes power events too, even when app.running is not set.
      return app.running || app.verification ? OnPowerBroadcast(app, wParam, lParam) : DefWindowProc();
    case WM_WTSSESSION_CHANGE:
      if (const std::optional<PauseChange> change = PauseChangeForSession(wParam))
        SetPauseReason(app, change->reason, change->set);
      return 0;
    case WM_PET_TRAY: OnTrayCallback(app, static_cast<WindowMessage>(lParam)); return 0;
    case WM_RESIZE_EDITOR_APPLY: FollowResizeEditor(app); return 0;
    case WM_RESIZE_EDITOR_END: EndResizeEditing(app, wParam != 0); return 0;
    case WM_RESIZE_EDITOR_PRESS: TakeResizeEditorPress(app, wParam, lParam); return 0;
    default: return DefWindowProc();
  }
}

}  // namespace

LResult PetWindowProc(PetApp* app, WindowMessage message, WParam wParam, LParam lParam) {
  if (app == nullptr) return DefWindowProc();
  try {
    return Dispatch(*app, message, wParam, lParam);
  } catch (...) {
    // The exception stops here: its code is kept in app.failure and the quit flag is set, so
    // nothing is thrown into the caller.
    app->failure = HResultFromException(std::current_exception());
    app->quit = true;
    return 0;
  }
}
