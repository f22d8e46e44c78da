/*
 * Scales an integer by a fraction, using a 64-bit product so that the multiplication cannot
 * overflow.
 */
#include "pet/base/mul_div.h"

#include <cstdlib>
#include <limits>

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  // Works on magnitudes and restores the sign afterwards: 5 × 1 / 2 gives (5 + 1) / 2 = 3, and -5
  // gives -3.
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(std::int64_t{denominator}) / 2) /
                                 std::llabs(std::int64_t{denominator});
  const std::int64_t result = (product < 0) != (denominator < 0) ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(result);
}
