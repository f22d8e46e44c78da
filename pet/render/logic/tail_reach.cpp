#include "pet/render/logic/tail_reach.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "pet/render/logic/element_bounds.h"
#include "pet/render/logic/stage_layout.h"

namespace {

constexpr float kBoneLength[4] = {235.0f, 101.0f, 56.0f, 51.5f};

// Samples are this close along the centre line, in window pixels at most.
constexpr float kSampleGap = 1.0f;
constexpr int kMostSamples = 4096;

// Pixels added to the reach for the rounding of this float arithmetic against the shaders'.
constexpr float kReachSafety = 1.0f;

bool Finite(const Float4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool PainterInputsFinite(const Frame& frame) {
  if (!std::isfinite(frame.nativeTailMeta.x) || !std::isfinite(frame.nativeShape[4].x)) return false;
  if (!Finite(frame.nativeCamera) || !Finite(frame.resolution)) return false;
  return std::all_of(std::begin(frame.nativeTailKnots), std::end(frame.nativeTailKnots), Finite) &&
         std::all_of(std::begin(frame.nativeTailHulls), std::end(frame.nativeTailHulls), Finite);
}

// A segment's centre line in window pixels, as the painters build it from the knots (the stage
// to pixel mapping is a scale and a shift, so the curve's control points map alike).
struct Curve {
  Point2 p[4];
  Point2 At(float t) const {
    const float u = 1.0f - t;
    const float w0 = u * u * u, w1 = 3.0f * u * u * t, w2 = 3.0f * u * t * t, w3 = t * t * t;
    return {w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
            w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y};
  }
  // The largest slope |B'(t)|: B' is a quadratic curve on 3 (p[j+1] - p[j]), inside their hull.
  float SlopeBound() const {
    float most = 0.0f;
    for (int j = 0; j < 3; ++j) most = std::max(most, std::hypot(p[j + 1].x - p[j].x, p[j + 1].y - p[j].y));
    return 3.0f * most;
  }
};

Curve SegmentCurve(const Frame& frame, int i, float h) {
  const Float4& k0 = frame.nativeTailKnots[i];
  const Float4& k1 = frame.nativeTailKnots[i + 1];
  const Point2 stage[4] = {{k0.x, k0.y},
                           {k0.x + k0.z * h / 3.0f, k0.y + k0.w * h / 3.0f},
                           {k1.x - k1.z * h / 3.0f, k1.y - k1.w * h / 3.0f},
                           {k1.x, k1.y}};
  Curve curve;
  for (int j = 0; j < 4; ++j) curve.p[j] = StageToPixel(frame, StageToCamera(stage[j]));
  return curve;
}

}  // namespace

void MarkTailReach(const Frame& frame, BlockMask& mask) {
  const float drawn = frame.nativeTailMeta.x;
  if (drawn < 0.0f) return;
  const int width = static_cast<int>(frame.resolution.x), height = static_cast<int>(frame.resolution.y);
  if (!PainterInputsFinite(frame)) {
    mask.MarkBox(Int4{0, 0, width, height});
    return;
  }
  const float thickness = frame.nativeShape[4].x;
  const float p = 0.7f / (1.2f * frame.nativeCamera.x);
  const float pixelsPerStage = std::fabs(1.2f * frame.nativeCamera.x);
  const float hullGrow = 26.0f * thickness + 5.0f + 3.0f * p;
  // Past half the widest outline (8.8) and its smooth edge p from the surface the outline's and the
  // fill's weights are exactly 0, which gives back what was under the tail. The radius along the
  // tail is (26 - 3.5 s) thickness for an s between 0 and 1.
  const float surfaceGrow = 4.4f + p + std::max(26.0f * thickness, 22.5f * thickness);
  if (surfaceGrow < 0.0f || hullGrow < 0.0f) return;
  for (int i = 0; i < 8 && !(drawn < static_cast<float>(i)); ++i) {
    const Float4& hull = frame.nativeTailHulls[i];
    const Int4 clip =
        PixelBoxOfStage(frame, hull.x - hullGrow, hull.y - hullGrow, hull.z + hullGrow, hull.w + hullGrow);
    const Curve curve = SegmentCurve(frame, i, kBoneLength[i / 2] * 0.5f);
    // The painters use the centre line up to t = drawn - i only.
    const float end = std::min(drawn - static_cast<float>(i), 1.0f);
    const float length = curve.SlopeBound() * end;  // no longer than this, in pixels
    const int samples = std::clamp(static_cast<int>(std::ceil(length / kSampleGap)), 1, kMostSamples);
    // Every point of the line is within half a sample step of a sample.
    const float between = 0.5f * length / static_cast<float>(samples);
    const float radius = surfaceGrow * pixelsPerStage + between + kReachSafety;
    for (int k = 0; k <= samples; ++k) {
      const Point2 at = curve.At(end * static_cast<float>(k) / static_cast<float>(samples));
      mask.MarkDisc(at.x, at.y, radius, clip);
    }
  }
}

ChangeBoxes TailChangeBoxes(const Frame& previous, const Frame& current, int limit) {
  const int width = static_cast<int>(current.resolution.x), height = static_cast<int>(current.resolution.y);
  // Both poses lie inside their frames' tail rectangles, which the painters cannot reach past.
  const Int4 a = TailRect(previous), b = TailRect(current);
  BlockMask mask(width, height, Int4{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)});
  MarkTailReach(previous, mask);
  MarkTailReach(current, mask);
  return mask.Cover(limit);
}
