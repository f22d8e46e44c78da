/*
 * Edits one shape and keeps undo and redo as lists of whole shapes. Open comes first; before it,
 * and after Close, edits and undo return false without touching anything. A real change runs
 * through Remember, which stores the old shape before the new one is written, while Undo and Redo
 * share Move with the two lists swapped.
 */
#include "settings/shape/shape_edit.h"

#include "settings/shape/shape_fields.h"

void ShapeEdit::Open(const Shape& saved, const Shape& own) {
  saved_ = saved;
  own_ = own;
  current_ = saved;
  undo_.clear();
  redo_.clear();
  dragged_ = nullptr;
  dragStepOpen_ = false;
}

void ShapeEdit::Close() {
  saved_.reset();
  own_.reset();
  current_.reset();
  undo_.clear();
  redo_.clear();
  dragged_ = nullptr;
  dragStepOpen_ = false;
}

void ShapeEdit::BeginDrag(ControlId slider) {
  dragged_ = slider;
  dragStepOpen_ = false;
}

void ShapeEdit::EndDrag(ControlId slider) {
  if (dragged_ == slider) dragged_ = nullptr;
}

bool ShapeEdit::SetField(int index, double value, ControlId slider) {
  if (!isOpen() || index < 0 || index >= kShapeParameterCount) return false;
  const std::int32_t snapped = SnapField(ShapeFields()[index], value);
  if (snapped == (*current_)[index]) return false;
  // Null never counts as a drag, so a change without a slider gets its own step. In a drag from
  // 1000 through 1010 to 1020, only the first change stores a shape, the one with 1000, and one
  // undo returns there.
  const bool sameDrag = slider && slider == dragged_;
  if (!(sameDrag && dragStepOpen_)) Remember();
  dragStepOpen_ = sameDrag;
  (*current_)[index] = snapped;
  return true;
}

bool ShapeEdit::Replace(const Shape& shape) {
  if (!isOpen() || shape == *current_) return false;
  Remember();
  dragStepOpen_ = false;
  *current_ = shape;
  return true;
}

bool ShapeEdit::ResetPart(const QString& part) {
  if (!isOpen()) return false;
  Shape reset = *current_;
  for (const ShapeField& field : ShapeFields())
    if (field.group == part) reset[field.index] = (*own_)[field.index];
  return Replace(reset);
}

bool ShapeEdit::Undo() { return Move(undo_, redo_); }

bool ShapeEdit::Redo() { return Move(redo_, undo_); }

bool ShapeEdit::FieldDiffersFromOwn(int index) const { return isOpen() && (*current_)[index] != (*own_)[index]; }

bool ShapeEdit::PartDiffersFromOwn(const QString& part) const {
  for (const ShapeField& field : ShapeFields())
    if (field.group == part && FieldDiffersFromOwn(field.index)) return true;
  return false;
}

void ShapeEdit::Remember() {
  undo_.push_back(*current_);
  // The 51st entry pushes out the oldest.
  if (undo_.size() > kMaxUndo) undo_.pop_front();
  redo_.clear();
}

bool ShapeEdit::Move(std::deque<Shape>& from, std::deque<Shape>& to) {
  if (!isOpen() || from.empty()) return false;
  to.push_back(*current_);
  *current_ = from.back();
  from.pop_back();
  // Ends the step, so further movement of a still-held slider is stored as a new one.
  dragStepOpen_ = false;
  return true;
}
