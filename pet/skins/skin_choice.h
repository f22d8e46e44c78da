#pragma once
// The skin the user chose, as the preferences keep it: the preferred skin, the personal skin it
// came from and the shape.
#include <string>

#include "pet/skins/shape.h"

struct SkinChoice {
  std::u16string skin = u"classic";
  std::u16string picked;  // personal skin id, or empty
  Shape shape = DefaultShape();
  bool custom = false;  // the shape differs from the skin's own
  friend bool operator==(const SkinChoice&, const SkinChoice&) = default;
};
