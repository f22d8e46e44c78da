#pragma once
// The running pet as a commit's target, over the window's link to it.
#include <cstdint>

#include "settings/flows/skin_commit.h"

class PetConnection;

class PetSkinTarget : public SkinTarget {
 public:
  PetSkinTarget(const PetConnection& pet, std::uint64_t senderWindow) : pet_(pet), sender_(senderWindow) {}

  QString ActiveSkin(bool rendered) const override;
  std::optional<Shape> LiveShape() const override;
  bool SendSkin(const QString& id, const QString& baseId, const Shape& shape) override;

 private:
  const PetConnection& pet_;
  std::uint64_t sender_;
};

// A whole shape read from the pet, each value snapped onto its step: the live shape, or the
// active skin's own with `skinDefault`. Nothing when any read fails.
std::optional<Shape> ReadPetShape(const PetConnection& pet, bool skinDefault);
