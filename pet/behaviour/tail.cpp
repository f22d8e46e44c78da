/*
 * Plays the looping tail recording: finds the two records around the current time, blends their
 * knots, adapts them to the tail length and stores them in the frame. Hulls and dirty box are then
 * fitted to these knots. The returned time depends on how fast the tail is moving, so a slow tail
 * needs fewer frames.
 */
#include "pet/behaviour/tail.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pet/base/float4.h"

namespace {
constexpr float kRootX = 835, kRootY = 690;
constexpr int kTailLengthShapeFloat = 15;  // TAIL_LENGTH among the packed shape floats
constexpr std::array<float, 8> kSegmentReach = {117.5f, 117.5f, 50.5f, 50.5f, 28, 28, 25.75f, 25.75f};
constexpr double kPixelsPerRedraw = 0.12;

float Lerp(std::int16_t p, std::int16_t n, float u) { return p + (n - p) * u; }

float TailLength(const Frame& frame) {
  // Float 15 is the last component of the fourth Float4: 15 / 4 = 3 and 15 % 4 = 3.
  const Float4& packed = frame.nativeShape[kTailLengthShapeFloat / 4];
  return (&packed.x)[kTailLengthShapeFloat % 4];
}

struct Box {
  float minX, minY, maxX, maxY;
  void Include(float x, float y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  void Include(const Box& b) {
    Include(b.minX, b.minY);
    Include(b.maxX, b.maxY);
  }
  Float4 AsFloat4() const { return {minX, minY, maxX, maxY}; }
};

// A recorded knot stretched by the tail length; the part near the body hangs lower.
Float4 ShapeKnot(float x, float y, float tx, float ty, float length) {
  const float sx = (x - kRootX) * length + kRootX;
  const float stx = tx * length;
  // The shift of 56 applies in full up to 88 units right of the root and is gone at 263. Its slope
  // must go into the tangent as well, or the curve would kink: 56 * 6 / 175 = 1.92.
  const float s = std::clamp((sx - kRootX - 88) / 175, 0.f, 1.f);
  const float sy = (y - 670) * length + 670 - (1 - Smoothstep(s)) * 56;
  const float sty = s * 1.92f * (1 - s) * stx + ty * length;
  return {sx, sy, stx, sty};
}
}  // namespace

void FitTailHulls(Frame& frame) {
  Box bounds{kRootX, kRootY, kRootX, kRootY};
  for (int i = 1; i <= 8; ++i) {
    // A partly drawn segment counts: a drawn length of 4.5 keeps the first five segments.
    if (i - 1 > frame.nativeTailMeta.x) continue;
    const Float4& a = frame.nativeTailKnots[i - 1];
    const Float4& b = frame.nativeTailKnots[i];
    // A third of the reach along each tangent gives the inner Bezier control points, whose box
    // encloses the curve.
    const float r = kSegmentReach[i - 1] / 3;
    Box hull{a.x, a.y, a.x, a.y};
    hull.Include(a.x + r * a.z, a.y + r * a.w);
    hull.Include(b.x - r * b.z, b.y - r * b.w);
    hull.Include(b.x, b.y);
    frame.nativeTailHulls[i - 1] = hull.AsFloat4();
    bounds.Include(hull);
  }
  // The old bounds are read before they are replaced, so the dirty box also covers where the tail
  // was. A right edge of 0 means there were none.
  const Float4 previous = frame.nativeTailBounds;
  Box dirty = bounds;
  if (previous.z > 0) dirty.Include(Box{previous.x, previous.y, previous.z, previous.w});
  frame.nativeTailDirty = dirty.AsFloat4();
  frame.nativeTailBounds = bounds.AsFloat4();
}

double TailStep(Frame& frame, double tailTime) { return TailStep(frame, tailTime, ActiveTailRecording()); }

double TailStep(Frame& frame, double t, const TailRecording& recording) {
  // fmod keeps the sign of its input, so negative times are moved up into the loop.
  double f = std::fmod(t * kTailFramesPerSecond, kTailLoopFrames);
  if (f < 0) f += kTailLoopFrames;

  // Starting at the second record ensures that next - 1 exists.
  auto next = std::upper_bound(recording.begin() + 1, recording.end(), f,
                               [](double frameNumber, const TailRecord& r) { return frameNumber < r.time; });
  if (next == recording.end()) next = recording.end() - 1;  // f rounded up to the loop's end
  const TailRecord& to = *next;
  const TailRecord& from = *(next - 1);
  const float u = static_cast<float>((f - from.time) / (to.time - from.time));

  frame.nativeTailMeta = {Lerp(from.drawnLength, to.drawnLength, u) / 2048, 0, 0, 0};

  const float length = TailLength(frame);
  for (int k = 0; k < kTailKnotCount; ++k) {
    const auto& p = from.knots[k];
    const auto& n = to.knots[k];
    frame.nativeTailKnots[k] = ShapeKnot(Lerp(p[0], n[0], u) / 16, Lerp(p[1], n[1], u) / 16,
                                         Lerp(p[2], n[2], u) / 4096, Lerp(p[3], n[3], u) / 4096, length);
  }

  // Needs the drawn length and knots written above.
  FitTailHulls(frame);

  double wait = (to.time - from.time) / kTailFramesPerSecond;
  if (from.motion > 0) {
    const double pixelsPerStageUnit = std::max(1.2 * frame.nativeCamera.x, 0.001);
    // Time for the tail to move 0.12 pixels: with 1 s between records, 10 units of motion and a
    // camera scale of 1, that is 0.12 / 12 = 0.01 s. A still tail waits for the next record.
    wait = wait * kPixelsPerRedraw / (pixelsPerStageUnit * from.motion);
  }
  return t + std::min((to.time - f) / kTailFramesPerSecond, wait);
}
