#pragma once
// What "SkinLibrary.json" holds, and its exact text form.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

#include "pet/skins/shape.h"

// The parameters a stored shape names, by table index; shapes this program writes name all.
using StoredShape = std::array<std::optional<std::int32_t>, kShapeParameterCount>;

struct SkinItem {
  QString id;      // "user:" + GUID
  QString name;    // cleaned
  QString baseId;  // the built-in skin it is made from
  bool operator==(const SkinItem&) const = default;
};

struct LibraryContent {
  QList<SkinItem> items;  // in the order the user made them
  // Every personal id and every changed built-in id, in the order first stored.
  std::vector<std::pair<QString, StoredShape>> shapes;

  const StoredShape* ShapeOf(const QString& id) const;
  StoredShape* ShapeOf(const QString& id);
};

// Throws SettingsError: "皮肤库文件不完整或格式无效，已保留原文件。" (with the parser's error) for a
// malformed document, or the own message of the version, name, base id, personal id and shape
// value checks.
LibraryContent ParseLibrary(const QByteArray& bytes);

// Indented by two spaces: "version", "overrides" in the content's order, "items" in list order.
QByteArray EncodeLibrary(const LibraryContent& content);

// Throws "造型参数「<label>」超出范围或不符合步长。" when the value is off the parameter's range or step.
void ValidateShapeValue(int field, std::int64_t value);
// Throws "需要有效的原始皮肤标识。" unless the id is a built-in skin id.
void CheckBaseSkinId(const QString& id);
