#pragma once
// The personal skin library, "SkinLibrary.json" in the data folder: the user's own skins (a
// built-in skin's colours with a shape and name of their own) and the shapes the user gave to
// built-in skins. Every failure throws SettingsError with the message the user is shown.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "pet/skins/shape.h"
#include "settings/library/library_content.h"
#include "settings/library/skin_names.h"

class SkinCollection {
 public:
  using Item = SkinItem;

  static constexpr const char* kFileName = "SkinLibrary.json";

  // Reads "SkinLibrary.json" in the folder; no file (or no folder) is an empty library. A malformed
  // file throws and is never changed.
  explicit SkinCollection(const std::filesystem::path& dataFolder);
  // Copies are what the save flows change; the file's bytes are shared.
  SkinCollection(const SkinCollection&) = default;
  SkinCollection& operator=(const SkinCollection&) = default;

  const std::filesystem::path& path() const { return path_; }
  // The file existed when it was read (or has been written since).
  bool HasFile() const { return baseline_.has_value(); }
  const QList<Item>& items() const { return content_.items; }
  // The shape stored under a personal or a base id, or null.
  const StoredShape* StoredShapeOf(const QString& id) const;

  static void CheckBase(const QString& id);
  static void Validate(int field, std::int64_t value);
  // One value per parameter in table order, each validated.
  static StoredShape FullShape(std::span<const std::int32_t> values);
  static QString CleanName(const QString& text) { return CleanSkinName(text); }

  // The base values with every parameter the id's stored shape names replaced.
  Shape Resolve(const QString& id, const Shape& base) const;
  void SetShape(const QString& id, std::span<const std::int32_t> values);
  // Forgets the shape of a built-in skin, so it shows its own again.
  void RemoveShape(const QString& baseId);
  qsizetype PersonalIndex(const QString& id) const;

  // The built-in names and the personal names except the excepted id's.
  ReservedNames Reserved(const QStringList& builtInNames, const QString& exceptedId = {}) const;
  QString SuggestedName(const QString& baseName, const QStringList& builtInNames) const;
  // A new personal skin; a personal base id stands for its own base (copies are siblings).
  QString Add(const QString& name, QString baseId, std::span<const std::int32_t> values,
              const QStringList& builtInNames);
  void Rename(const QString& id, const QString& name, const QStringList& builtInNames);
  void Delete(const QString& id);

  // Throws "皮肤库已更改，请刷新后重试。" unless the file is still what was last read or written.
  void EnsureUnchanged() const;
  QByteArray Encode() const;
  // Locked, written to a temporary file, checked unchanged and moved into place.
  void Save();

 private:
  std::filesystem::path path_;
  std::optional<QByteArray> baseline_;
  LibraryContent content_;
};
