#pragma once
// One slider parameter of the shape editor: its label, a reset button, the value caption and the
// slider. It reports snapped values and the start and end of a drag; the page owns the values.
#include <QWidget>

#include "settings/shape/shape_fields.h"

class QLabel;
class QPushButton;
class QSlider;

class ShapeSliderRow : public QWidget {
  Q_OBJECT

 public:
  ShapeSliderRow(const ShapeField& field, std::int32_t value, std::int32_t ownValue, QWidget* parent = nullptr);

  QSlider* slider() const { return slider_; }
  // Shows a value set from elsewhere (undo, preset) without reporting it.
  void Show(std::int32_t value);

 signals:
  void ValueChosen(int index, std::int32_t value, const void* slider);
  void DragStarted(const void* slider);
  void DragEnded(const void* slider);

 private:
  void Moved(int raw);
  void ShowCaption(std::int32_t value);

  ShapeField field_;
  std::int32_t value_;
  std::int32_t own_;
  QLabel* caption_;
  QPushButton* reset_;
  QSlider* slider_;
};
