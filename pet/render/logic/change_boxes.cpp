#include "pet/render/logic/change_boxes.h"

#include <algorithm>
#include <cmath>

#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"

namespace {

// Boxes are shaded one by one; when they cover more than this share of the window a full frame
// is as cheap.
constexpr double kMostOfTheWindow = 0.6;
// Pixels added around a computed box, for the rounding of the shaders' float mapping.
constexpr int kSafetyPixels = 3;

long long AreaOf(const Int4& r) { return static_cast<long long>(r.z - r.x) * (r.w - r.y); }

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

Int4 UnionOf(const Int4& a, const Int4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

struct Bounds {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Point2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
};

Int4 PixelBox(const Frame& frame, const Bounds& b) {
  const int width = static_cast<int>(frame.resolution.x), height = static_cast<int>(frame.resolution.y);
  const int left = std::clamp(static_cast<int>(std::floor(b.x0)) - kSafetyPixels, 0, width);
  const int top = std::clamp(static_cast<int>(std::floor(b.y0)) - kSafetyPixels, 0, height);
  const int right = std::clamp(static_cast<int>(std::ceil(b.x1)) + kSafetyPixels, left, width);
  const int bottom = std::clamp(static_cast<int>(std::ceil(b.y1)) + kSafetyPixels, top, height);
  return {left, top, right, bottom};
}

// The head's pose as the scene shaders compute it outside petting and reactions.
struct HeadPlacement {
  float scale;
  Point2 centre;
  Point2 pivot;
  float angle;
  Point2 face;
};

HeadPlacement HeadOf(const Frame& frame) {
  const Float4* s = frame.nativeShape;
  HeadPlacement head;
  head.scale = std::clamp(s[0].x, 0.75f, 1.25f);
  const float bodyRise = (std::clamp(s[0].w, 0.82f, 1.2f) - 1.0f) * 300.0f;
  head.centre = {835.0f, 401.4f - bodyRise - 162.0f * head.scale};
  head.pivot = {835.0f, head.centre.y + 150.0f * head.scale};
  const float focus = std::clamp(frame.keyFocus.z, 0.0f, 1.0f);
  const float towards = std::clamp((frame.keyFocus.x - 792.0f) / 330.0f, -1.0f, 1.0f);
  head.angle = -0.06f * towards * focus;
  head.face = {10.0f * towards * focus, 7.0f * focus};
  return head;
}

// A point in head units to stage units.
Point2 StageOfHead(const HeadPlacement& head, Point2 h) {
  const float x = h.x * head.scale + head.centre.x - head.pivot.x;
  const float y = h.y * head.scale + head.centre.y - head.pivot.y;
  const float c = std::cos(head.angle), s = std::sin(head.angle);
  return {c * x - s * y + head.pivot.x, s * x + c * y + head.pivot.y};
}

}  // namespace

void ChangeBoxes::Add(const Int4& box) {
  if (box.z <= box.x || box.w <= box.y) return;
  Int4 merged = box;
  // Overlapping boxes become one, so no pixel is shaded twice.
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < count; ++i) {
      if (!Overlap(boxes[i], merged)) continue;
      merged = UnionOf(boxes[i], merged);
      boxes[i] = boxes[--count];
      again = true;
      break;
    }
  }
  if (count == kMaxChangeBoxes) {
    merged = UnionOf(merged, Union());
    count = 0;
  }
  boxes[count++] = merged;
}

Int4 ChangeBoxes::Union() const {
  Int4 all = boxes[0];
  for (int i = 1; i < count; ++i) all = UnionOf(all, boxes[i]);
  return all;
}

long long ChangeBoxes::Area() const {
  long long area = 0;
  for (int i = 0; i < count; ++i) area += AreaOf(boxes[i]);
  return area;
}

Int4 EyesBox(const Frame& frame) {
  const Float4* s = frame.nativeShape;
  const HeadPlacement head = HeadOf(frame);
  const float eyeSize = std::clamp(s[1].x, 0.88f, 1.12f);
  const float spacing = std::clamp(s[1].z, 0.24f, 0.4f);
  // The eye painter draws nothing farther than its radii plus 30 head units from the eye's centre.
  const float reachX = 41.0f * eyeSize + 30.0f, reachY = 45.0f * eyeSize + 30.0f;
  Bounds bounds;
  for (float side : {-1.0f, 1.0f}) {
    const float cx = side * 252.0f * spacing + head.face.x, cy = 12.0f + head.face.y;
    for (float dx : {-reachX, reachX})
      for (float dy : {-reachY, reachY})
        bounds.Add(StageToPixel(frame, StageToCamera(StageOfHead(head, {cx + dx, cy + dy}))));
  }
  return PixelBox(frame, bounds);
}

ChangeBoxes BoxesOfChange(const Frame& previous, const Frame& current) {
  ChangeBoxes result;
  const FrameDifferences d = CompareFrames(previous, current);
  if (d.everything || d.paws || !d.lidsOnly) return result;
  result.Add(EyesBox(current));
  // The tail's rectangle follows the frame's dirty box, which spans both of its positions.
  if (d.tail) result.Add(TailRect(current));
  const long long window = static_cast<long long>(current.resolution.x) * static_cast<long long>(current.resolution.y);
  if (static_cast<double>(result.Area()) > kMostOfTheWindow * static_cast<double>(window)) result.count = 0;
  return result;
}
