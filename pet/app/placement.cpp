#include "pet/app/placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(std::int64_t{denominator}) / 2) /
                                 std::llabs(std::int64_t{denominator});
  const std::int64_t result = (product < 0) != (denominator < 0) ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(result);
}

std::int32_t PetHeightForWidth(std::int32_t width) {
  const std::int64_t product = std::int64_t{width} * 428;
  const std::int64_t quotient = product / 576;
  const std::int64_t remainder = product % 576;
  const bool roundUp = remainder > 288 || (remainder == 288 && quotient % 2 != 0);
  return static_cast<std::int32_t>(roundUp ? quotient + 1 : quotient);
}

std::int32_t PetPixelWidth(std::int32_t logicalWidth, std::int32_t dpi) { return MulDiv(logicalWidth, dpi, 96); }

PixelRect FitPetRect(const PlacementRequest& request) {
  const PixelRect& work = request.workArea;
  const std::int32_t cx = PetPixelWidth(request.logicalWidth, request.dpi);
  const std::int32_t cy = PetHeightForWidth(cx);
  std::int32_t x = request.window.left;
  std::int32_t y = request.window.top;
  if (request.initial && !request.savedPosition) {
    x = work.right - cx - kDefaultCornerMargin;
    y = work.bottom - cy - kDefaultCornerMargin;
  }
  x = std::clamp(x, work.left, std::max(work.left, work.right - cx));
  y = std::clamp(y, work.top, std::max(work.top, work.bottom - cy));
  return {x, y, x + cx, y + cy};
}
