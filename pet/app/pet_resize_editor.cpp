/*
 * Couples the resize editor to the pet window. OpenResizeEditor creates the editor around the
 * pet's rectangle, the editor's events then move the window to its frame, and ending or closing
 * destroys the editor. app.resizeEditor is the shared state: a null pointer means that no editor
 * is open, and the event handlers then do nothing.
 */
#include "pet/app/pet_resize_editor.h"

#include "pet/app/pet_app.h"
#include "pet/app/pet_events.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/input_state.h"
#include "pet/windows/resize_editor.h"
#include "platform/pet_window.h"
#include "platform/screen.h"

namespace {

PixelRect ToEditorRect(const QRect& rect) {
  // QRect::right() is left + width - 1, while PixelRect has an exclusive right edge, so the edges
  // are computed: left 10 and width 100 give 110, not 109.
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

void PlacePet(PetApp& app, const PixelRect& rect) {
  app.window->SetDeviceGeometry(QRect(rect.left, rect.top, rect.width(), rect.height()));
}

EditorToPet EventsTo(PetApp& app) {
  PetApp* target = &app;
  return {PetEventsTo(app), [target](const PetEvent& event) { PostPetEvent(*target, event); }};
}

}  // namespace

bool OpenResizeEditor(PetApp& app) {
  if (!app.shownAndRunning()) return false;
  if (app.resizeEditor) {
    app.resizeEditor->BringToFront();
    return true;
  }
  const PixelRect pet = ToEditorRect(app.window->DeviceGeometry());
  const MonitorArea monitor = MonitorNearest(app.window->DeviceGeometry());
  const EditorOpening opening{pet, {ToEditorRect(monitor.workArea), app.window->Dpi()}, app.preferences.width};
  app.resizeEditor = ResizeEditor::Open(opening, app.window.get(), EventsTo(app));
  if (!app.resizeEditor) return false;
  PlacePet(app, app.resizeEditor->State().Frame());
  KeepAwake(app, 0.3);
  return true;
}

bool ResizeEditorOpen(const PetApp& app) { return app.resizeEditor != nullptr; }

void CloseResizeEditor(PetApp& app, bool restore) {
  if (!app.resizeEditor) return;
  if (restore) PlacePet(app, app.resizeEditor->State().Initial());
  app.resizeEditor.reset();
}

void FollowResizeEditor(PetApp& app) {
  if (!app.resizeEditor) return;
  PlacePet(app, app.resizeEditor->State().Frame());
  KeepAwake(app, 0.3);
}

void TakeResizeEditorPress(PetApp& app, std::int32_t clientX, std::int32_t clientY, bool click) {
  if (!app.resizeEditor) return;
  if (click)
    app.input->OnForwardedClick();
  else
    app.input->OnForwardedPress(clientX, clientY);
}

void EndResizeEditing(PetApp& app, bool keep) {
  if (!app.resizeEditor) return;
  // This can refer to state inside the editor, so the frame and the width are read before reset()
  // destroys it. The window is placed first, so that the origin saved below is the final one.
  const ResizeEditorState& editing = app.resizeEditor->State();
  PlacePet(app, keep ? editing.Frame() : editing.Initial());
  if (keep) app.preferences.width = editing.Width();
  app.resizeEditor.reset();
  KeepAwake(app, 0.4);
  // A failed save keeps the new width in memory; the pet shows nothing.
  if (keep) static_cast<void>(SavePreferences(app.preferences, CurrentWindowOrigin(app)));
}
