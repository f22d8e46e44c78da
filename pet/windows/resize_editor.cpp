/*
 * Joins the editor's state to its window, the screen and the pet. The state gets this object as
 * its host: the window passes input to the state, which calls back here to draw, move or notify
 * the pet. Frames become window rectangles through EditorWindowRect.
 */
#include "pet/windows/resize_editor.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

#include "pet/windows/resize_editor_drawing.h"
#include "pet/windows/resize_editor_window.h"
#include "platform/screen.h"

namespace {

QRect ToQRect(const PixelRect& rect) { return QRect(rect.left, rect.top, rect.width(), rect.height()); }

PixelRect ToEditorRect(const QRect& rect) {
  // QRect::right() is left + width - 1, so the exclusive edge is built from the width: left 0 and
  // width 1920 give 1920.
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

std::unique_ptr<ResizeEditor> ResizeEditor::Open(const EditorOpening& opening, QWindow* owner, EditorToPet pet) {
  std::unique_ptr<ResizeEditor> editor(new ResizeEditor(opening, owner, std::move(pet)));
  if (!editor->Draw(editor->state_.Frame(), editor->state_.Dpi())) return nullptr;
  editor->BringToFront();
  return editor;
}

// The window holds a reference to state_, so state_ must be declared before window_ and outlive
// it.
ResizeEditor::ResizeEditor(const EditorOpening& opening, QWindow* owner, EditorToPet pet)
    : pet_(std::move(pet)), state_(*this, opening), window_(std::make_unique<ResizeEditorWindow>(state_, owner)) {}

// Defined here because unique_ptr needs the complete window type to delete it.
ResizeEditor::~ResizeEditor() = default;

void ResizeEditor::BringToFront() { window_->BringToFront(); }

EditorMonitor ResizeEditor::MonitorNearest(ScreenPoint point) {
  const MonitorArea monitor = ::MonitorNearest(QRect(point.x, point.y, 1, 1));
  return {ToEditorRect(monitor.workArea), monitor.dpi};
}

std::int32_t ResizeEditor::DragDistance() {
  // Qt gives the distance in logical pixels, the state counts device pixels: 10 at a ratio of 1.5
  // gives 15.
  return static_cast<std::int32_t>(
      std::lround(QGuiApplication::styleHints()->startDragDistance() * window_->devicePixelRatio()));
}

bool ResizeEditor::Draw(const PixelRect& frame, std::int32_t dpi) {
  const QImage picture = DrawResizeEditor(frame.width(), frame.height(), dpi);
  if (picture.isNull()) return false;
  window_->Present(picture, ToQRect(EditorWindowRect(frame, dpi)), dpi);
  return true;
}

// The state calls this only while the dpi is unchanged, so the shown picture still fits.
void ResizeEditor::Move(const PixelRect& frame) { window_->MoveTo(ToQRect(EditorWindowRect(frame, state_.Dpi()))); }

void ResizeEditor::PetFollowFrame() { pet_.send(PetEvent::Of(PetEventType::kEditorFollow)); }

void ResizeEditor::PetPress(ScreenPoint clientPoint) {
  pet_.send(PetEvent::EditorPress(clientPoint.x, clientPoint.y, false));
}

void ResizeEditor::PetClick(ScreenPoint clientPoint) {
  pet_.send(PetEvent::EditorPress(clientPoint.x, clientPoint.y, true));
}

// Posted, because the state's release handler still uses its members after this call, and the pet
// destroys the editor on this event.
void ResizeEditor::PetEndEditing(bool keep) { pet_.post(PetEvent::EditorEnd(keep)); }
