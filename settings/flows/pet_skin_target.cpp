/*
 * Lets a commit read the running pet's skin and shape and send it a new one, all over the
 * connection it is given.
 */
#include "settings/flows/pet_skin_target.h"

#include "platform/control_frame.h"
#include "settings/link/pet_connection.h"
#include "settings/shape/shape_fields.h"

std::optional<Shape> ReadPetShape(const PetConnection& pet, bool skinDefault) {
  Shape shape{};
  for (const ShapeField& field : ShapeFields()) {
    const std::optional<std::int32_t> value = pet.ShapeValue(field.index, skinDefault);
    // One missing value discards the whole shape, so a caller never gets a mix of read values and
    // zeros.
    if (!value) return std::nullopt;
    shape[static_cast<std::size_t>(field.index)] = SnapField(field, *value);
  }
  return shape;
}

QString PetSkinTarget::ActiveSkin(bool rendered) const { return pet_.ActiveSkin(rendered); }

std::optional<Shape> PetSkinTarget::LiveShape() const { return ReadPetShape(pet_, false); }

bool PetSkinTarget::SendSkin(const QString& id, const QString& baseId, const Shape& shape) {
  return pet_.Apply(sender_, control_command::kApplySkin, SkinCommandText(id, baseId, shape));
}
