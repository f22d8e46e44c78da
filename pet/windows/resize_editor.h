#pragma once
// The resize editor laid over the pet: its state, its window, and the events it sends the pet.
#include <functional>
#include <memory>

#include "pet/base/pet_event.h"
#include "pet/windows/resize_editor_state.h"

class QWindow;
class ResizeEditorWindow;

// How the editor reaches the pet: an event handled at once, or one queued behind the current
// event (used to end editing, since the pet then destroys the editor).
struct EditorToPet {
  PetEventSink send;
  PetEventSink post;
};

class ResizeEditor : private ResizeEditorHost {
 public:
  // Lays the frame over the pet (lifted when its buttons would leave the work area), draws and
  // shows it with the keyboard focus. Null when the window could not be drawn.
  static std::unique_ptr<ResizeEditor> Open(const EditorOpening& opening, QWindow* owner, EditorToPet pet);
  ~ResizeEditor() override;
  ResizeEditor(const ResizeEditor&) = delete;
  ResizeEditor& operator=(const ResizeEditor&) = delete;

  const ResizeEditorState& State() const { return state_; }
  void BringToFront();

 private:
  ResizeEditor(const EditorOpening& opening, QWindow* owner, EditorToPet pet);

  EditorMonitor MonitorNearest(ScreenPoint point) override;
  std::int32_t DragDistance() override;
  bool Draw(const PixelRect& frame, std::int32_t dpi) override;
  void Move(const PixelRect& frame) override;
  void PetFollowFrame() override;
  void PetPress(ScreenPoint clientPoint) override;
  void PetClick(ScreenPoint clientPoint) override;
  void PetEndEditing(bool keep) override;

  EditorToPet pet_;
  ResizeEditorState state_;
  std::unique_ptr<ResizeEditorWindow> window_;
};
