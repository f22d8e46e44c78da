/*
 * Copies the pet's parameter table into Qt strings on the first call and returns the same cached
 * lists afterwards. ShapeParts is built from ShapeFields, and SnapField goes back to the pet's
 * table through the field's index. The style choices are a separate table matched by key, while
 * captions are formatted from the bare value.
 */
#include "settings/shape/shape_fields.h"

#include <QLocale>

const QList<ShapeField>& ShapeFields() {
  static const QList<ShapeField> fields = [] {
    QList<ShapeField> list;
    for (int i = 0; i < kShapeParameterCount; ++i) {
      const ShapeParameter& p = kShapeParameters[i];
      list.append({i, QString::fromUtf8(p.key), QString::fromUtf8(p.group), QString::fromUtf8(p.label), p.minimum,
                   p.maximum, p.defaultValue, p.step});
    }
    return list;
  }();
  return fields;
}

const QStringList& ShapeParts() {
  static const QStringList parts = [] {
    QStringList list;
    for (const ShapeField& field : ShapeFields())
      if (!list.contains(field.group)) list.append(field.group);
    return list;
  }();
  return parts;
}

// Only field.index counts here and must be a valid table position; range and step come from the
// pet's table.
std::int32_t SnapField(const ShapeField& field, double number) { return Snap(kShapeParameters[field.index], number); }

std::optional<FaceStyleChoices> FaceStyleChoicesOf(const QString& key) {
  static const struct {
    const char* key;
    FaceStyleChoices choices;
  } kTable[] = {
      {"CAT_HEAD_EYE_STYLE", {QStringLiteral("eye"), {QStringLiteral("圆眼"), QStringLiteral("半睁")}}},
      {"CAT_HEAD_PUPIL_STYLE", {QStringLiteral("pupil"), {QStringLiteral("缺口"), QStringLiteral("圆点")}}},
      {"CAT_HEAD_LASH_STYLE", {QStringLiteral("lash"), {QStringLiteral("自然"), QStringLiteral("上翘")}}},
      {"CAT_HEAD_MOUTH_STYLE", {QStringLiteral("mouth"), {QStringLiteral("开口"), QStringLiteral("抿嘴")}}},
      {"CAT_HEAD_LONG_HAIR", {QString(), {QStringLiteral("短毛"), QStringLiteral("长毛")}}},
  };
  for (const auto& row : kTable)
    if (key == QLatin1String(row.key)) return row.choices;
  return std::nullopt;
}

QString ShapeValueCaption(std::int32_t value) {
  // For 995 the remainder is 5, so one decimal is kept; the decimal mark follows the default
  // locale.
  return QLocale().toString(value / 10.0, 'f', value % 10 == 0 ? 0 : 1) + u'%';
}
