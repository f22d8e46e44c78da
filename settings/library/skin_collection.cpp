/*
 * Keeps the library in memory together with the exact bytes it was read from, and lets edits reach
 * the disk only through Save. The editing methods change just the content and run their checks
 * before the first change, so a refused edit leaves the collection as it was. The remembered bytes
 * are the baseline: Save compares the file with them under the lock and refuses to overwrite what
 * someone else wrote since.
 */
#include "settings/library/skin_collection.h"

#include <system_error>

#include "settings/library/library_file.h"
#include "settings/library/settings_error.h"

namespace {

[[noreturn]] void NameTaken() { throw SettingsError(QStringLiteral("已有同名皮肤，请换个名称。")); }

}  // namespace

SkinCollection::SkinCollection(const std::filesystem::path& dataFolder) : path_(dataFolder / kFileName) {
  baseline_ = ReadLibraryBytes(path_);
  if (baseline_) content_ = ParseLibrary(*baseline_);
}

const StoredShape* SkinCollection::StoredShapeOf(const QString& id) const { return content_.ShapeOf(id); }

void SkinCollection::CheckBase(const QString& id) { CheckBaseSkinId(id); }

void SkinCollection::Validate(int field, std::int64_t value) { ValidateShapeValue(field, value); }

StoredShape SkinCollection::FullShape(std::span<const std::int32_t> values) {
  if (values.size() != kShapeParameterCount) throw SettingsError(QStringLiteral("造型参数数量不正确。"));
  StoredShape shape;
  for (int i = 0; i < kShapeParameterCount; ++i) {
    Validate(i, values[i]);
    shape[i] = values[i];
  }
  return shape;
}

Shape SkinCollection::Resolve(const QString& id, const Shape& base) const {
  Shape resolved = base;
  if (const StoredShape* stored = StoredShapeOf(id))
    for (int i = 0; i < kShapeParameterCount; ++i)
      if ((*stored)[i]) resolved[i] = *(*stored)[i];
  return resolved;
}

void SkinCollection::SetShape(const QString& id, std::span<const std::int32_t> values) {
  // Called only for its exception when no such personal skin exists.
  if (IsPersonalSkinId(id)) PersonalIndex(id);
  else CheckBase(id);
  // Built completely before the stored shape is touched, so one bad value changes nothing.
  const StoredShape shape = FullShape(values);
  if (StoredShape* stored = content_.ShapeOf(id)) *stored = shape;
  else content_.shapes.emplace_back(id, shape);
}

void SkinCollection::RemoveShape(const QString& baseId) {
  CheckBase(baseId);
  // Having no stored shape is not an error; then nothing is erased.
  std::erase_if(content_.shapes, [&](const auto& entry) { return entry.first == baseId; });
}

qsizetype SkinCollection::PersonalIndex(const QString& id) const {
  for (qsizetype i = 0; i < content_.items.size(); ++i)
    if (content_.items[i].id == id) return i;
  throw SettingsError(QStringLiteral("只能操作已有的个人皮肤。"));
}

ReservedNames SkinCollection::Reserved(const QStringList& builtInNames, const QString& exceptedId) const {
  ReservedNames reserved;
  for (const QString& name : builtInNames) reserved.Add(name);
  for (const Item& item : content_.items)
    if (item.id != exceptedId) reserved.Add(item.name);
  return reserved;
}

QString SkinCollection::SuggestedName(const QString& baseName, const QStringList& builtInNames) const {
  return SuggestedSkinName(baseName, Reserved(builtInNames));
}

QString SkinCollection::Add(const QString& name, QString baseId, std::span<const std::int32_t> values,
                            const QStringList& builtInNames) {
  // Copying a personal skin takes over that skin's base, so an item's base is a built-in skin and
  // never another personal one.
  if (IsPersonalSkinId(baseId)) baseId = content_.items[PersonalIndex(baseId)].baseId;
  CheckBase(baseId);
  const QString cleaned = CleanName(name);
  if (Reserved(builtInNames).Contains(cleaned)) NameTaken();
  const StoredShape shape = FullShape(values);
  const QString id = NewPersonalSkinId();
  content_.shapes.emplace_back(id, shape);
  content_.items.append({id, cleaned, baseId});
  return id;
}

void SkinCollection::Rename(const QString& id, const QString& name, const QStringList& builtInNames) {
  const qsizetype index = PersonalIndex(id);
  const QString cleaned = CleanName(name);
  // The skin's own name is excepted, so keeping it does not count as a clash.
  if (Reserved(builtInNames, id).Contains(cleaned)) NameTaken();
  content_.items[index].name = cleaned;
}

void SkinCollection::Delete(const QString& id) {
  // An unknown id throws here, before any shape is erased.
  content_.items.removeAt(PersonalIndex(id));
  std::erase_if(content_.shapes, [&](const auto& entry) { return entry.first == id; });
}

void SkinCollection::EnsureUnchanged() const {
  // Compares optionals, so a file that appeared or vanished since the last read also counts as
  // changed.
  if (ReadLibraryBytes(path_) != baseline_) throw SettingsError(QStringLiteral("皮肤库已更改，请刷新后重试。"));
}

QByteArray SkinCollection::Encode() const { return EncodeLibrary(content_); }

void SkinCollection::Save() {
  const QByteArray bytes = Encode();
  std::error_code error;
  // The folder has to exist before the lock, because opening the lock file creates the file but
  // not its folder.
  std::filesystem::create_directories(path_.parent_path(), error);
  if (error) throw SettingsError(SystemErrorMessage(HResultFromErrno(error.value())));
  const LibraryLock lock(path_);
  RemoveAbandonedTempFiles(path_);
  // Declared after the lock and therefore destroyed before it, so a failed save deletes its
  // temporary file while still holding the lock.
  LibraryTempFile temp(path_);
  temp.Write(bytes);
  // Checked as late as possible and under the lock, so another save that takes the lock cannot
  // slip in between this check and the move.
  EnsureUnchanged();
  // Without a baseline the move must not replace anything, so a file created in the meantime makes
  // it fail.
  temp.MoveTo(path_, baseline_.has_value());
  // Updated only after the move succeeded; after a failure the next save still compares with the
  // old bytes.
  baseline_ = bytes;
}
