#pragma once
// The shape parameter table as the settings program shows it: the pet's own table (one table for
// both programs) with texts as QString, the body parts the editor groups sliders by, and the
// face-style picture choices.
#include <cstdint>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "pet/skins/shape.h"

struct ShapeField {
  int index = 0;  // position in the table and in a Shape
  QString key;
  QString group;  // the body part: 整体, 眼睛, 耳朵, 鼻口, 爪尾
  QString label;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t defaultValue = 0;
  std::int32_t step = 1;
};

const QList<ShapeField>& ShapeFields();

// The distinct groups of the table, in table order.
const QStringList& ShapeParts();

// The nearest value on the field's step (halves away from zero), clamped to its range.
std::int32_t SnapField(const ShapeField& field, double number);

// A face style offered as pictures: choice i has the value minimum + i × step.
struct FaceStyleChoices {
  QString prefix;  // picture names "<prefix>-<i>.svg"; empty for text-only choices
  QStringList labels;
};

// The choices of a style parameter, or nothing for a slider parameter.
std::optional<FaceStyleChoices> FaceStyleChoicesOf(const QString& key);

// The slider caption: value / 10 with at most one decimal, then "%" (1000 → "100%", 995 → "99.5%").
QString ShapeValueCaption(std::int32_t value);
