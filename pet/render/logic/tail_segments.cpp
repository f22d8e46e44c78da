#include "pet/render/logic/tail_segments.h"

#include <algorithm>
#include <cmath>

#include "pet/render/logic/stage_layout.h"

namespace {

// Every pixel of a 4 x 4 block that meets the rectangle lies within this many pixels of it.
constexpr float kBlockReach = 3.0f;
// Pixels of room for the rounding of this float arithmetic against the shader's.
constexpr float kRounding = 2.0f;

bool Finite(const Float4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace

TailSegments TailSegmentsReaching(const Frame& frame, const Int4& rect) {
  constexpr TailSegments kNone{0, -1};
  const float drawn = frame.nativeTailMeta.x;
  const float thickness = frame.nativeShape[4].x;
  const float p = 0.7f / (1.2f * frame.nativeCamera.x);
  const float grow = 26.0f * thickness + 5.0f + 3.0f * p;
  if (!std::isfinite(drawn) || !std::isfinite(grow) || !Finite(frame.nativeCamera) || !Finite(frame.resolution))
    return TailSegments{};
  if (drawn < 0.0f || rect.z <= rect.x || rect.w <= rect.y) return kNone;
  // Pixel centres lie half a pixel inside the rectangle's edges.
  const float margin = kBlockReach + kRounding;
  const float left = static_cast<float>(rect.x) - margin, right = static_cast<float>(rect.z) + margin;
  const float top = static_cast<float>(rect.y) - margin, bottom = static_cast<float>(rect.w) + margin;
  TailSegments reaching = kNone;
  for (int i = 0; i <= TailSegments::kLastTailSegment && !(drawn < static_cast<float>(i)); ++i) {
    const Float4& hull = frame.nativeTailHulls[i];
    if (!Finite(hull)) return TailSegments{};
    const Point2 a = StageToPixel(frame, StageToCamera({hull.x - grow, hull.y - grow}));
    const Point2 b = StageToPixel(frame, StageToCamera({hull.z + grow, hull.w + grow}));
    const bool meets = std::min(a.x, b.x) <= right && std::max(a.x, b.x) >= left && std::min(a.y, b.y) <= bottom &&
                       std::max(a.y, b.y) >= top;
    if (!meets) continue;
    if (reaching.last < reaching.first) reaching.first = i;
    reaching.last = i;
  }
  return reaching;
}
