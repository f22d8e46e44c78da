#include "pet/render/logic/tail_composite.h"

#include <algorithm>
#include <cmath>

#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/frame_change.h"

namespace {

bool Inside(const Int4& inner, const Int4& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.z <= outer.z && inner.w <= outer.w;
}

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

}  // namespace

bool ForegroundFits(const TailCompositeState& state, const Frame& frame, const Int4& box) {
  if (state.disabled || !state.foregroundValid || !Inside(box, state.region)) return false;
  const Frame& stored = state.storedFrame;
  Frame lidsAsStored = frame;
  lidsAsStored.clockInput.z = stored.clockInput.z;
  const ChangeClass change = ClassifyFrameChange(stored, lidsAsStored);
  if (change != kChangeNothing && change != kChangeTailOnly) return false;
  if (frame.clockInput.z == stored.clockInput.z) return true;
  // The lids moved since: they draw only inside the eyes' box, where the head sits in both frames
  // (a lid that is no number is left to the scene).
  return std::isfinite(frame.clockInput.z) && !Overlap(box, EyesBox(frame)) && !Overlap(box, EyesBox(stored));
}

TailCompositeStep DecideTailComposite(TailCompositeState& state, const Frame& frame, const Int4& dirty) {
  if (ForegroundFits(state, frame, dirty)) return TailCompositeStep::kComposite;
  if (state.disabled || frame.clockInput.z != 0) return TailCompositeStep::kPartialScene;
  if (!state.armed) {
    state.armed = true;
    return TailCompositeStep::kPartialScene;
  }
  return TailCompositeStep::kRenderForeground;
}

Int4 ForegroundRegion(int width, int height, const Int4& dirty) {
  return Int4{std::min(2 * width / 5, dirty.x), std::min(height / 4, dirty.y), width, height};
}
