/*
 * Combines a paw's travel between two keyboard cells with its key's release into one height above
 * the keys. The height follows an arc while progress is below 1 and is 0 after that. The release
 * then blends it towards the fully lifted height.
 */
#include "pet/behaviour/arc_height.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kLifted = 48;

// Depth divisor of a keyboard row in the perspective of the drawn keyboard.
float RowDepth(float row) { return row * 0.0297f + 1 - 0.0075924f; }
}  // namespace

float ArcHeight(const TrackerTravelSlot& travel, const TrackerCellSlot& cell, float releaseProgress) {
  if (releaseProgress >= 0.125f) return kLifted;
  float h = 0;
  const float progress = travel.progress;
  if (progress < 1) {
    const float fromDepth = RowDepth(travel.fromRow);
    const float toDepth = RowDepth(cell.targetRow);
    // The move's extent in camera units.
    const float dx =
        ((8.670046f - travel.fromColumn) / fromDepth - (8.670046f - cell.targetColumn) / toDepth) * 42.237f;
    const float dy = ((travel.fromRow * -27.576374f - 15.021999f) / fromDepth -
                      (cell.targetRow * -27.576374f - 15.021999f) / toDepth) *
                     0.9f;
    // Progress corrected for perspective.
    const float r = Smoothstep(progress);
    const float u = toDepth / ((travel.fromRow - cell.targetRow) * 0.0297f * (1 - r) + toDepth) * r;
    // The cap takes over at 200 camera units: 200 * 0.11 + 8 = 30.
    const float peak = (travel.fromColumn == cell.targetColumn && travel.fromRow == cell.targetRow)
                           ? 0.f
                           : std::min(30.f, std::hypot(dx, dy) * 0.11f + 8);
    const float startHeight = travel.onePlusStartHeight - 1;
    // With peak 30 and start height 10, u = 0.5 gives 20 + 5 = 25.
    h = 4 * u * (1 - u) * std::max(peak - startHeight, 0.f) + (1 - u) * startHeight;
  }
  // 8 * 0.125 = 1, so the blend meets the early return without a jump.
  return h + (kLifted - h) * Smoothstep(8 * releaseProgress);
}
