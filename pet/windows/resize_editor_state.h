#pragma once
// The resize editor without its window: the frame being edited, the logical width, the monitor
// it is on, and what presses, drags, releases and keys do to them. What it needs of the screen,
// its window and the pet goes through ResizeEditorHost.
#include <cstdint>

#include "pet/behaviour/input_host.h"
#include "pet/windows/resize_geometry.h"

struct EditorMonitor {
  PixelRect workArea;
  std::int32_t dpi = 96;
};

class ResizeEditorHost {
 public:
  virtual ~ResizeEditorHost() = default;

  virtual EditorMonitor MonitorNearest(ScreenPoint point) = 0;
  virtual std::int32_t DragDistance() = 0;  // pixels a press must move to become a drag

  // The editor's window drawn anew at the frame's size and place (false when that failed), or
  // only moved to it.
  virtual bool Draw(const PixelRect& frame, std::int32_t dpi) = 0;
  virtual void Move(const PixelRect& frame) = 0;

  // The pet: follow the frame, take a press or click inside it (client point), end editing.
  virtual void PetFollowFrame() = 0;
  virtual void PetPress(ScreenPoint clientPoint) = 0;
  virtual void PetClick(ScreenPoint clientPoint) = 0;
  virtual void PetEndEditing(bool keep) = 0;
};

struct EditorOpening {
  PixelRect pet;  // the pet window's rectangle
  EditorMonitor monitor;
  std::int32_t width = 0;  // the width preference
};

class ResizeEditorState {
 public:
  ResizeEditorState(ResizeEditorHost& host, const EditorOpening& opening);

  const PixelRect& Initial() const { return initial_; }
  const PixelRect& Frame() const { return frame_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Dpi() const { return dpi_; }
  ResizePart ActivePart() const { return activePart_; }
  // The part whose cursor shows at a window-relative point: the dragged part while dragging.
  ResizePart CursorPart(EditorPoint windowPoint) const;

  // Pointer in window-relative and screen pixels.
  void OnPress(EditorPoint windowPoint, ScreenPoint screenPoint);
  void OnMove(ScreenPoint screenPoint);
  void OnRelease(EditorPoint windowPoint);
  void OnCaptureLost();
  // Enter, and Escape or closing the window.
  void Confirm() { host_.PetEndEditing(true); }
  void Cancel() { host_.PetEndEditing(false); }

 private:
  void Resize(ScreenPoint pointer);
  // A frame that cannot be drawn ends the editing without keeping the size.
  void RedrawAndFollow();
  void MoveWith(ScreenPoint pointer);
  void EndDrag();

  ResizeEditorHost& host_;
  PixelRect initial_;
  PixelRect frame_;
  PixelRect workArea_;
  std::int32_t width_;
  std::int32_t dpi_;
  ResizePart activePart_ = kPartNone;
  ResizePart pressedPart_ = kPartNone;
  ScreenPoint pressPoint_;
  PixelRect startFrame_;
};

// A window-relative point as the pet's client point (the pet has the frame's rectangle).
ScreenPoint ClientPoint(EditorPoint windowPoint);
