#pragma once
// Putting a skin on the pet and into the personal library so that the two agree: the pet takes
// the skin first, the library file is written second, and when the file cannot be written the
// pet is put back on what it showed before.
#include <QString>
#include <optional>

#include "pet/skins/shape.h"

class SkinCollection;

// What a commit needs of the running pet.
class SkinTarget {
 public:
  virtual ~SkinTarget() = default;
  // The skin the pet reports (the rendered one when `rendered`).
  virtual QString ActiveSkin(bool rendered) const = 0;
  // The shape the pet shows now; nothing when any value cannot be read.
  virtual std::optional<Shape> LiveShape() const = 0;
  // Shows the skin `id` (drawn from `baseId`) with `shape`; false when the pet refused.
  virtual bool SendSkin(const QString& id, const QString& baseId, const Shape& shape) = 0;
};

// Checks the library file is still the one `library` was read from; with an `id`, applies it to
// the pet; with `write`, saves `library`. Throws SettingsError with the message to show; after a
// failed save the pet has been put back (or the message says it could not be).
void CommitSkin(SkinTarget& pet, SkinCollection& library, bool write, const std::optional<QString>& id,
                const QString& baseId, const Shape& shape);

// The pet's command text for a skin: id|base id|the shape values joined with ",".
QString SkinCommandText(const QString& id, const QString& baseId, const Shape& shape);
