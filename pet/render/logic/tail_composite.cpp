#include "pet/render/logic/tail_composite.h"

#include <algorithm>
#include <iterator>

#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/frame_change.h"

namespace {

bool Inside(const Int4& inner, const Int4& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.z <= outer.z && inner.w <= outer.w;
}

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// `frame` with the tail of `from`: every member the tail's drawing reads.
Frame WithTailOf(const Frame& frame, const Frame& from) {
  Frame result = frame;
  std::copy(std::begin(from.nativeTailKnots), std::end(from.nativeTailKnots), std::begin(result.nativeTailKnots));
  std::copy(std::begin(from.nativeTailHulls), std::end(from.nativeTailHulls), std::begin(result.nativeTailHulls));
  result.nativeTailBounds = from.nativeTailBounds;
  result.nativeTailMeta = from.nativeTailMeta;
  result.nativeTailDirty = from.nativeTailDirty;
  return result;
}

}  // namespace

bool ForegroundFits(const TailCompositeState& state, const Frame& frame, const Int4& box) {
  if (state.disabled || !state.foregroundValid || !Inside(box, state.region)) return false;
  const Frame& stored = state.storedFrame;
  const Frame tailAsStored = WithTailOf(frame, stored);
  if (ClassifyFrameChange(stored, tailAsStored) == kChangeNothing) return true;
  // More than the tail changed since: the boxes of that change hold every pixel it can alter (none
  // when it reaches the whole picture).
  const ChangeBoxes changed = BoxesOfChange(stored, tailAsStored);
  if (changed.count == 0) return false;
  for (int i = 0; i < changed.count; ++i)
    if (Overlap(box, changed.boxes[i])) return false;
  return true;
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
