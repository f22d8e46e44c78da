#pragma once
// The shape being edited: the saved shape it is measured against, the skin's own shape that resets
// return to, the current values, and the undo and redo lists of whole shapes. Plain logic for the
// shape editor page; it owns no controls.
#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "pet/skins/shape.h"

class ShapeEdit {
 public:
  static constexpr std::size_t kMaxUndo = 50;

  // A control's identity, only compared: the slider being dragged makes one undo step of the drag.
  using ControlId = const void*;

  // Starts editing: current = saved; both histories empty.
  void Open(const Shape& saved, const Shape& own);
  void Close();
  bool isOpen() const { return current_.has_value(); }

  const Shape& current() const { return *current_; }
  const Shape& saved() const { return *saved_; }
  const Shape& own() const { return *own_; }
  // Unsaved changes: the current values differ from the saved ones.
  bool dirty() const { return current_ && *current_ != *saved_; }

  // Pressing a slider starts a new undo step; releasing it (or losing it) ends the drag.
  void BeginDrag(ControlId slider);
  void EndDrag(ControlId slider);

  // A value from a control, snapped onto the field's step. Every change is an undo step, except
  // that the changes of one drag of one slider make a single step. False when nothing changed.
  bool SetField(int index, double value, ControlId slider = nullptr);
  // The whole shape at once (a preset, "还原原始造型"): one undo step. False when nothing changed.
  bool Replace(const Shape& shape);
  // Every parameter of the part back to the own shape's value, as one undo step.
  bool ResetPart(const QString& part);

  bool canUndo() const { return isOpen() && !undo_.empty(); }
  bool canRedo() const { return isOpen() && !redo_.empty(); }
  bool Undo();
  bool Redo();

  bool FieldDiffersFromOwn(int index) const;
  bool PartDiffersFromOwn(const QString& part) const;

 private:
  void Remember();
  bool Move(std::deque<Shape>& from, std::deque<Shape>& to);

  std::optional<Shape> saved_;
  std::optional<Shape> own_;
  std::optional<Shape> current_;
  std::deque<Shape> undo_;
  std::deque<Shape> redo_;
  ControlId dragged_ = nullptr;
  bool dragStepOpen_ = false;
};
