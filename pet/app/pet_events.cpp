/*
 * Receives the pet's events and routes each to the code that handles it. Sources reach
 * HandlePetEvent directly, through a sink from PetEventsTo, or later through PostPetEvent. Control
 * requests are answered with a value and the rest go through Dispatch. An exception from either
 * becomes a stored failure that RunFrameLoop throws after it has stopped.
 */
#include "pet/app/pet_events.h"

#include <QMetaObject>
#include <exception>

#include "pet/app/pet_app.h"
#include "pet/app/pet_control.h"
#include "pet/app/pet_resize_editor.h"
#include "pet/app/pet_tray.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/input_state.h"
#include "pet/render/pet_state.h"
#include "platform/pet_window.h"

namespace {

void OnDpiChanged(PetApp& app, const PixelRect& suggested) {
  app.window->SetDeviceGeometry(QRect(suggested.left, suggested.top, suggested.width(), suggested.height()));
  FitToMonitor(app, false);
}

void Dispatch(PetApp& app, const PetEvent& event) {
  switch (event.type) {
    case PetEventType::kShowRequest:
      // A request that arrives before the loop runs can be dropped, since RunFrameLoop shows the
      // pet itself.
      if (app.running) ShowPet(app, true);
      return;
    case PetEventType::kClose:
      CloseResizeEditor(app, true);
      // Only raises a flag; the loop leaves after it has drained the events.
      app.quit = true;
      return;
    case PetEventType::kDisplayChanged:
      if (!app.running) return;
      CloseResizeEditor(app, true);
      FitToMonitor(app, false);
      return;
    case PetEventType::kDpiChanged:
      // With the resize editor open, a change of scale leaves the window's geometry alone.
      if (app.running && !ResizeEditorOpen(app)) OnDpiChanged(app, event.rect);
      return;
    case PetEventType::kRawKey: app.input->OnRawKey(event.virtualKey, event.down); return;
    case PetEventType::kRawMouse:
      app.input->OnRawMouse(event.pressedButtons, event.releasedButtons, event.moved);
      return;
    case PetEventType::kPress: app.input->OnPress(event.x, event.y); return;
    case PetEventType::kPointerMove: app.input->OnPointerMove(); return;
    case PetEventType::kRelease: app.input->OnRelease(); return;
    case PetEventType::kCaptureLost: app.input->OnCaptureChanged(); return;
    case PetEventType::kContextMenu:
      if (app.running) ShowPetMenu(app);
      return;
    case PetEventType::kPauseReason: SetPauseReason(app, event.pauseReason, event.on); return;
    case PetEventType::kTrayMenu: ShowPetMenu(app); return;
    case PetEventType::kTrayDoubleClick: ShowPet(app, !app.visible); return;
    case PetEventType::kEditorFollow: FollowResizeEditor(app); return;
    case PetEventType::kEditorPress: TakeResizeEditorPress(app, event.x, event.y, event.click); return;
    case PetEventType::kEditorEnd: EndResizeEditing(app, event.keep); return;
    // The single-shot timer has fired and is no longer armed. Without this reset, ProgramWakeTimer
    // would take an unchanged due time for one already programmed, and the loop could sleep past
    // it.
    case PetEventType::kWakeTimer: app.schedule.wakeTimerDue = kNever; return;
    case PetEventType::kExposed:
      // The pet does not exist yet while the window is being set up. A failed repaint is thrown,
      // and so ends the loop.
      if (app.pet != nullptr) ThrowIfFailed(app.pet->renderer->RepaintWindow());
      return;
    case PetEventType::kControlRequest: return;  // answered by HandlePetEvent
  }
}

}  // namespace

// Catches everything because it is called from Qt callbacks, and exceptions must not pass through
// Qt's event loop.
std::int64_t HandlePetEvent(PetApp& app, const PetEvent& event) {
  try {
    if (event.type == PetEventType::kControlRequest) return AnswerControlRequest(app, *event.control);
    Dispatch(app, event);
    return 0;
  } catch (...) {
    app.failure = HResultFromException(std::current_exception());
    app.quit = true;
    return 0;
  }
}

void PostPetEvent(PetApp& app, const PetEvent& event) {
  // The window is the context object: the call runs on its thread, and Qt drops it if the window
  // is destroyed first. The event is copied, since the caller's may be gone by then.
  QMetaObject::invokeMethod(
      app.window.get(), [&app, event] { HandlePetEvent(app, event); }, Qt::QueuedConnection);
}

PetEventSink PetEventsTo(PetApp& app) {
  PetApp* target = &app;
  // Drops the answer, so control requests call HandlePetEvent directly. The sink holds a plain
  // pointer and must not outlive the app.
  return [target](const PetEvent& event) { HandlePetEvent(*target, event); };
}
