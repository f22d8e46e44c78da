#pragma once
// A face-style parameter of the shape editor as a row of picture choices: choice i stands for the
// value minimum + i × step; the pressed one is the current value.
#include <QWidget>

#include "settings/shape/shape_fields.h"

class QAbstractButton;
class QButtonGroup;

class FaceChoiceRow : public QWidget {
  Q_OBJECT

 public:
  FaceChoiceRow(const ShapeField& field, const FaceStyleChoices& choices, std::int32_t value, QWidget* parent = nullptr);

  void Show(std::int32_t value);

 signals:
  void ValueChosen(int index, std::int32_t value);

 private:
  ShapeField field_;
  QList<QAbstractButton*> buttons_;
  QButtonGroup* group_;
};
