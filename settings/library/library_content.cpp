/*
 * Turns the library's JSON bytes into a LibraryContent and back, refusing a document that breaks
 * the format instead of repairing it. ParseLibrary checks the version first, then reads the
 * overrides and then the items, both of which add to the one shapes list. Structural faults travel
 * as MalformedLibrary and become a single user message with the reason as detail, while value
 * checks throw SettingsError directly and keep their own message. EncodeLibrary splits the shapes
 * again: those of personal skins go inside their items, the others under the overrides.
 */
#include "settings/library/library_content.h"

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "pet/base/text.h"
#include "settings/library/settings_error.h"
#include "settings/library/skin_names.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kVersion = 1;

// Wrong kinds, missing or extra properties, unknown or repeated keys: one message for all.
class MalformedLibrary : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Malformed(const std::string& why) { throw MalformedLibrary(why); }

[[noreturn]] void InvalidPersonalSkin() { throw SettingsError(QStringLiteral("个人皮肤标识或名称无效或重复。")); }

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The parser keeps one value per key, so repeated keys are caught while it reads.
Json ParseJson(std::string_view text) {
  // A stack with one key set per open object, so the same key may appear in different objects, as
  // "id" does in each item, but not twice in one.
  std::vector<std::set<std::string>> keysPerObject;
  std::string repeated;
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keysPerObject.emplace_back();
    if (event == Json::parse_event_t::object_end) keysPerObject.pop_back();
    if (event == Json::parse_event_t::key && !keysPerObject.back().insert(parsed.get<std::string>()).second)
      repeated = parsed.get<std::string>();
    // Returning true keeps the parsed value in the document; the callback only observes.
    return true;
  };
  Json document;
  try {
    document = Json::parse(text.begin(), text.end(), noteKeys);
  } catch (const Json::exception& e) {
    Malformed(e.what());
  }
  if (!repeated.empty()) Malformed("repeated key \"" + repeated + "\"");
  return document;
}

const Json& Property(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) Malformed(std::string("missing \"") + key + "\"");
  return *found;
}

// A JSON null reads as empty text.
QString TextProperty(const Json& object, const char* key) {
  const Json& value = Property(object, key);
  if (value.is_null()) return {};
  if (!value.is_string()) Malformed(std::string("\"") + key + "\" is not text");
  return FromUtf8(value.get<std::string>());
}

// Returns -1 for a key the parameter table does not have; ReadShape turns that into an error.
int FieldIndex(const std::string& key) {
  for (int i = 0; i < kShapeParameterCount; ++i)
    if (key == kShapeParameters[i].key) return i;
  return -1;
}

std::int64_t IntegerValue(const Json& value, const std::string& what) {
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    // Clamping keeps a value above INT64_MAX large and positive; a plain cast would make
    // 9223372036854775808 negative.
    return unsignedValue > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(unsignedValue);
  }
  // A number written as 1.0 parses as floating point and is refused here.
  if (!value.is_number_integer()) Malformed(what + " is not an integer");
  return value.get<std::int64_t>();
}

StoredShape ReadShape(const Json& object) {
  if (!object.is_object()) Malformed("a shape is not an object");
  StoredShape shape;
  for (const auto& [key, value] : object.items()) {
    const int field = FieldIndex(key);
    if (field < 0) Malformed("unknown shape key \"" + key + "\"");
    const std::int64_t number = IntegerValue(value, key);
    // Must come before the narrowing below, which could otherwise turn an out-of-range 64-bit
    // number into an acceptable 32-bit one.
    ValidateShapeValue(field, number);
    shape[field] = static_cast<std::int32_t>(number);
  }
  // Parameters the object did not name stay empty, which is different from holding 0.
  return shape;
}

void ReadOverrides(const Json& overrides, LibraryContent& content) {
  if (!overrides.is_object()) Malformed("\"overrides\" is not an object");
  for (const auto& [key, shape] : overrides.items()) {
    const QString baseId = FromUtf8(key);
    CheckBaseSkinId(baseId);
    content.shapes.emplace_back(baseId, ReadShape(shape));
  }
}

void ReadItems(const Json& items, LibraryContent& content) {
  if (!items.is_array()) Malformed("\"items\" is not an array");
  ReservedNames names;
  for (const Json& element : items) {
    // Exactly four properties, together with the four required lookups below, rules out extra ones
    // without listing the allowed names.
    if (!element.is_object() || element.size() != 4) Malformed("an item is not an object of four properties");
    const QString id = TextProperty(element, "id");
    const QString baseId = TextProperty(element, "baseID");
    const QString name = CleanSkinName(TextProperty(element, "name"));
    CheckBaseSkinId(baseId);
    // The shapes list already holds the overrides and the earlier items, so finding the id there
    // means it is a duplicate. The name is compared after cleaning, so two spellings that clean to
    // the same text also collide.
    if (!IsPersonalSkinId(id) || names.Contains(name) || content.ShapeOf(id)) InvalidPersonalSkin();
    names.Add(name);
    const StoredShape shape = ReadShape(Property(element, "shape"));
    // The item and its shape are added as a pair under the same id; ShapeOf relies on that to
    // connect them.
    content.items.append({id, name, baseId});
    content.shapes.emplace_back(id, shape);
  }
}

Json ShapeJson(const StoredShape& shape) {
  Json object = Json::object();
  // Empty parameters are left out, so a partial shape that was read is written back as partial.
  for (int i = 0; i < kShapeParameterCount; ++i)
    if (shape[i]) object[kShapeParameters[i].key] = *shape[i];
  return object;
}

}  // namespace

// A linear search that gives null for an unknown id. The pointer refers into the shapes vector, so
// adding or erasing entries can invalidate it.
const StoredShape* LibraryContent::ShapeOf(const QString& id) const {
  for (const auto& [key, shape] : shapes)
    if (key == id) return &shape;
  return nullptr;
}

StoredShape* LibraryContent::ShapeOf(const QString& id) {
  // Casting const away is valid because this overload runs on a non-const object.
  return const_cast<StoredShape*>(std::as_const(*this).ShapeOf(id));
}

void ValidateShapeValue(int field, std::int64_t value) {
  const ShapeParameter& parameter = kShapeParameters[field];
  // The range test comes first so that the cast for the step test only sees values within the
  // parameter's limits. The field must be an index into the parameter table.
  const bool valid = value >= parameter.minimum && value <= parameter.maximum &&
                     IsOnStep(parameter, static_cast<std::int32_t>(value));
  if (!valid) throw SettingsError(QStringLiteral("造型参数「%1」超出范围或不符合步长。").arg(QString::fromUtf8(parameter.label)));
}

void CheckBaseSkinId(const QString& id) {
  if (!IsBaseSkinId(id)) throw SettingsError(QStringLiteral("需要有效的原始皮肤标识。"));
}

LibraryContent ParseLibrary(const QByteArray& bytes) {
  try {
    const Json root = ParseJson(WithoutUtf8Bom(std::string_view(bytes.constData(), bytes.size())));
    if (!root.is_object()) Malformed("the document is not an object");
    // Checked before the property count, so a file of another version with a different set of
    // properties is reported as unsupported rather than malformed.
    if (IntegerValue(Property(root, "version"), "\"version\"") != kVersion)
      throw SettingsError(QStringLiteral("不支持此版本的皮肤库。已保留原文件。"));
    if (root.size() != 3) Malformed("the root does not have exactly three properties");
    LibraryContent content;
    ReadOverrides(Property(root, "overrides"), content);
    ReadItems(Property(root, "items"), content);
    return content;
  } catch (const MalformedLibrary& e) {
    throw SettingsError(QStringLiteral("皮肤库文件不完整或格式无效，已保留原文件。"), QString::fromUtf8(e.what()));
  }
}

QByteArray EncodeLibrary(const LibraryContent& content) {
  Json overrides = Json::object();
  // The ordered JSON type keeps insertion order, so the overrides come out in the order of the
  // shapes list.
  for (const auto& [id, shape] : content.shapes)
    if (!IsPersonalSkinId(id)) overrides[id.toStdString()] = ShapeJson(shape);
  Json items = Json::array();
  for (const SkinItem& item : content.items) {
    const StoredShape* shape = content.ShapeOf(item.id);
    items.push_back({{"id", item.id.toStdString()},
                     {"name", item.name.toStdString()},
                     {"baseID", item.baseId.toStdString()},
                     {"shape", ShapeJson(shape ? *shape : StoredShape{})}});
  }
  Json root = {{"version", kVersion}, {"overrides", std::move(overrides)}, {"items", std::move(items)}};
  return QByteArray::fromStdString(root.dump(2) + "\n");
}
