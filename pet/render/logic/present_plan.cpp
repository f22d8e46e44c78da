/*
 * Works out which window rectangles a present has to show, and tracks where the frame texture lags
 * behind the window. PlanPresent gathers the clamped rectangles, and DrawIntoWindow reads that
 * plan to choose the target. DrewIntoWindow is to follow such a draw, so that TextureBehind
 * reports the lag until TextureCaughtUp.
 */
#include "pet/render/logic/present_plan.h"

#include <algorithm>

namespace {

// Past this share of the window one whole copy is cheaper than several small ones.
constexpr double kMostOfTheWindow = 0.6;

bool Empty(const Int4& r) { return r.z <= r.x || r.w <= r.y; }

// A box wholly outside collapses onto the edge: columns -50 to -10 become 0 to 0.
Int4 ClampToWindow(const Int4& r, int width, int height) {
  return {std::clamp(r.x, 0, width), std::clamp(r.y, 0, height), std::clamp(r.z, 0, width),
          std::clamp(r.w, 0, height)};
}

}  // namespace

PresentPlan PlanPresent(const ChangeBoxes* changed, const Int4& labelsNow, const Int4& labelsBefore, int width,
                        int height, bool regionsPossible) {
  PresentPlan plan;
  if (changed == nullptr || !regionsPossible) return plan;
  for (int i = 0; i < changed->count; ++i) plan.regions.Add(ClampToWindow(changed->boxes[i], width, height));
  plan.regions.Add(ClampToWindow(labelsNow, width, height));
  plan.regions.Add(ClampToWindow(labelsBefore, width, height));
  const double window = static_cast<double>(width) * height;
  // At 800 by 600 the limit is 288000 pixels; exactly that much still goes by regions.
  plan.whole = static_cast<double>(plan.regions.Area()) > kMostOfTheWindow * window;
  if (plan.whole) plan.regions = ChangeBoxes{};
  return plan;
}

bool WindowFrameState::DrawIntoWindow(const PresentPlan& present, const Int4& labelsNow, const Int4& labelsBefore) {
  return !present.whole && present.regions.count > 0 && Empty(labelsNow) && Empty(labelsBefore);
}

void WindowFrameState::DrewIntoWindow(const ChangeBoxes& regions) {
  for (int i = 0; i < regions.count; ++i) {
    const Int4& r = regions.boxes[i];
    // An empty rectangle at 0, 0 would otherwise stretch the union to the window's corner.
    if (Empty(r)) continue;
    textureBehind = Empty(textureBehind) ? r
                                         : Int4{std::min(textureBehind.x, r.x), std::min(textureBehind.y, r.y),
                                                std::max(textureBehind.z, r.z), std::max(textureBehind.w, r.w)};
  }
}
