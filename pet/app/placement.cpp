/*
 * Computes the pet window's rectangle from its logical width, the DPI and the work area, without
 * touching a window.
 */
#include "pet/app/placement.h"

#include <algorithm>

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
  // std::max keeps the upper bound at or above the lower one, as std::clamp requires; a pet wider
  // than the work area sits at its left edge.
  x = std::clamp(x, work.left, std::max(work.left, work.right - cx));
  y = std::clamp(y, work.top, std::max(work.top, work.bottom - cy));
  return {x, y, x + cx, y + cy};
}
