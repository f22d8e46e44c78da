#include "pet/render/logic/tail_composite.h"

#include <algorithm>

#include "pet/render/logic/frame_change.h"

namespace {

bool Inside(const Int4& inner, const Int4& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.z <= outer.z && inner.w <= outer.w;
}

}  // namespace

TailCompositeStep DecideTailComposite(TailCompositeState& state, const Frame& frame, const Int4& dirty) {
  if (state.disabled) return TailCompositeStep::kPartialScene;
  if (frame.clockInput.z != 0) return TailCompositeStep::kPartialScene;  // blinking
  if (state.foregroundValid && Inside(dirty, state.region)) {
    const ChangeClass change = ClassifyFrameChange(state.storedFrame, frame);
    if (change == kChangeNothing || change == kChangeTailOnly) return TailCompositeStep::kComposite;
  }
  if (!state.armed) {
    state.armed = true;
    return TailCompositeStep::kPartialScene;
  }
  return TailCompositeStep::kRenderForeground;
}

Int4 ForegroundRegion(int width, int height, const Int4& dirty) {
  return Int4{std::min(2 * width / 5, dirty.x), std::min(height / 4, dirty.y), width, height};
}
