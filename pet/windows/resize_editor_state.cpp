/*
 * Turns presses, moves and releases into frames and tells the host what to draw or send. A press
 * stores the frame and the pointer as they were, and each move computes the new frame from those,
 * not from the last frame, so rounding does not add up during a drag.
 */
#include "pet/windows/resize_editor_state.h"

#include <cmath>
#include <cstdlib>

ResizeEditorState::ResizeEditorState(ResizeEditorHost& host, const EditorOpening& opening)
    : host_(host),
      initial_(opening.pet),
      frame_(OpeningFrame(opening.pet, opening.monitor.workArea, opening.monitor.dpi)),
      workArea_(opening.monitor.workArea),
      width_(opening.width),
      dpi_(opening.monitor.dpi) {}

ResizePart ResizeEditorState::CursorPart(EditorPoint windowPoint) const {
  if (activePart_ != kPartNone) return activePart_;
  return HitTestPart(windowPoint, frame_.width(), frame_.height(), dpi_);
}

void ResizeEditorState::OnPress(EditorPoint windowPoint, ScreenPoint screenPoint) {
  // Kept for buttons too, since the release needs it; activePart_ is set only for parts that can
  // be dragged.
  pressedPart_ = HitTestPart(windowPoint, frame_.width(), frame_.height(), dpi_);
  if (!IsCorner(pressedPart_) && pressedPart_ != kPartInside) return;
  activePart_ = pressedPart_;
  startFrame_ = frame_;
  pressPoint_ = screenPoint;
  if (pressedPart_ == kPartInside) host_.PetPress(ClientPoint(windowPoint));
}

void ResizeEditorState::OnMove(ScreenPoint screenPoint) {
  if (IsCorner(activePart_)) Resize(screenPoint);
  if (activePart_ == kPartInside) MoveWith(screenPoint);
}

void ResizeEditorState::OnRelease(EditorPoint windowPoint) {
  if (pressedPart_ == kPartInside) {
    const std::int32_t half = host_.DragDistance() / 2;
    // Judged by how far the frame went: with a drag distance of 10, a shift of 4 pixels is still a
    // click and 5 is not.
    const bool moved = std::abs(frame_.left - startFrame_.left) >= half || std::abs(frame_.top - startFrame_.top) >= half;
    if (!moved) host_.PetClick(ClientPoint(windowPoint));
  }
  // Sliding off a button before the release cancels it.
  if (IsButton(pressedPart_) && HitTestPart(windowPoint, frame_.width(), frame_.height(), dpi_) == pressedPart_)
    host_.PetEndEditing(pressedPart_ == kPartConfirm);
  EndDrag();
}

// The frame keeps the size and place it has reached.
void ResizeEditorState::OnCaptureLost() { EndDrag(); }

void ResizeEditorState::EndDrag() {
  activePart_ = kPartNone;
  pressedPart_ = kPartNone;
}

void ResizeEditorState::Resize(ScreenPoint pointer) {
  const ResizedFrame resized = ResizeFromCorner({activePart_, startFrame_, pressPoint_, pointer, workArea_, dpi_});
  width_ = resized.width;
  if (resized.frame == frame_) return;
  frame_ = resized.frame;
  RedrawAndFollow();
}

void ResizeEditorState::RedrawAndFollow() {
  if (host_.Draw(frame_, dpi_))
    host_.PetFollowFrame();
  else
    host_.PetEndEditing(false);
}

void ResizeEditorState::MoveWith(ScreenPoint pointer) {
  // The threshold holds only while the frame is at its start; after that, small moves are followed
  // too.
  if (frame_ == startFrame_ && !MovedPastDragThreshold(pressPoint_, pointer, host_.DragDistance())) return;
  const EditorMonitor monitor = host_.MonitorNearest(pointer);
  workArea_ = monitor.workArea;
  const PixelRect moved = MoveFrame({startFrame_, pressPoint_, pointer, width_, monitor.workArea, monitor.dpi});
  if (moved == frame_) return;
  frame_ = moved;
  // At the same dpi the picture still fits and moving is enough. Otherwise handles and buttons
  // change size, so dpi_ is updated before the redraw that reads it.
  if (monitor.dpi == dpi_) {
    host_.Move(frame_);
    host_.PetFollowFrame();
    return;
  }
  dpi_ = monitor.dpi;
  RedrawAndFollow();
}

ScreenPoint ClientPoint(EditorPoint windowPoint) {
  // Floor, not a plain cast: -0.5 must become -1, outside the window, and not 0.
  return {static_cast<std::int32_t>(std::floor(windowPoint.x)), static_cast<std::int32_t>(std::floor(windowPoint.y))};
}
