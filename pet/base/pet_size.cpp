/*
 * Derives the pet window's pixel size in integer arithmetic.
 */
#include "pet/base/pet_size.h"

#include "pet/base/mul_div.h"

std::int32_t PetHeightForWidth(std::int32_t width) {
  const std::int64_t product = std::int64_t{width} * 428;
  const std::int64_t quotient = product / 576;
  const std::int64_t remainder = product % 576;
  // Width 72 gives 53.5 and rounds to 54; width 216 gives 160.5 and stays at 160.
  const bool roundUp = remainder > 288 || (remainder == 288 && quotient % 2 != 0);
  return static_cast<std::int32_t>(roundUp ? quotient + 1 : quotient);
}

std::int32_t PetPixelWidth(std::int32_t logicalWidth, std::int32_t dpi) { return MulDiv(logicalWidth, dpi, 96); }
