#include "pet/render/logic/element_bounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "pet/behaviour/feedback_slots.h"
#include "pet/render/logic/contour_boxes.h"

namespace {

constexpr Point2 kMouseHome{371.1565f, 817.0f};

Point2 Mix(Point2 a, Point2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

float Smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// The shape values as the shaders clamp them.
float HeadSize(const Frame& f) { return std::clamp(f.nativeShape[0].x, 0.75f, 1.25f); }
float BodyFullness(const Frame& f) { return std::clamp(f.nativeShape[0].z, 0.78f, 1.26f); }
float BodyRise(const Frame& f) { return (std::clamp(f.nativeShape[0].w, 0.82f, 1.2f) - 1.0f) * 300.0f; }
float PawSize(const Frame& f) { return std::clamp(f.nativeShape[3].z, 0.88f, 1.14f); }

// One window pixel in stage units, as the scene's anti-aliasing measures it.
float StagePixel(const Frame& f) { return 0.7f / (1.2f * f.nativeCamera.x); }

// How far a contour path's distance search looks past the path's box (its early-out).
float PathGrow(const ContourBox& path, float p) { return std::max(4.0f * (p - 0.5f * path.offset), 18.0f); }

class Collector {
 public:
  explicit Collector(const Frame& frame) : frame_(frame) {}

  void Add(SceneElement element, const Int4& box) {
    if (box.z <= box.x || box.w <= box.y) return;
    result_.push_back(ElementBox{box, element});
  }

  // A region that is empty leaves nothing; one computed from values that are not finite gives the
  // whole window (PixelBox).
  void AddStage(SceneElement element, float x0, float y0, float x1, float y1) {
    if (x0 > x1 || y0 > y1) return;
    Add(element, PixelBoxOfStage(frame_, x0, y0, x1, y1));
  }

  void AddWholeWindow(SceneElement element) {
    Add(element, Int4{0, 0, static_cast<int>(frame_.resolution.x), static_cast<int>(frame_.resolution.y)});
  }

  std::vector<ElementBox> Take() { return std::move(result_); }

 private:
  const Frame& frame_;
  std::vector<ElementBox> result_;
};

// GroundShadow returns outside path 0's box grown by max(4 p, 18).
void AddGroundShadow(const Frame& frame, Collector& out) {
  const ContourBox& path = kContourBoxes[0];
  const float grow = std::max(4.0f * StagePixel(frame), 18.0f);
  out.AddStage(kElementGroundShadow, path.x0 - grow, path.y0 - grow, path.x1 + grow, path.y1 + grow);
}

// TailOver returns outside the tail's bounds grown by 26 thickness + 5 + 3 p, and when the drawn
// length is negative.
void AddTail(const Frame& frame, Collector& out) {
  if (!(frame.nativeTailMeta.x >= 0.0f)) return;
  const Float4& b = frame.nativeTailBounds;
  const float m = 26.0f * frame.nativeShape[4].x + 5.0f + 3.0f * StagePixel(frame);
  out.AddStage(kElementTail, b.x - m, b.y - m, b.z + m, b.w + m);
}

// PaintBody returns where the body's distance is above 12, which it is (1e4) wherever the table
// point lies outside path 1's grown box. The table point maps stage y linearly about y 711 and
// stage x about the centre line, divided by a widening between 1 + 0.45 (fullness - 1) and the
// fullness itself; back in the stage the box spans the same rows mapped back, and at most the
// widest widening times the box's reach from the centre line.
void AddBody(const Frame& frame, Collector& out) {
  const ContourBox& path = kContourBoxes[1];
  const float grow = PathGrow(path, StagePixel(frame));
  const float stretch = (384.0f + BodyRise(frame)) / 384.0f;
  const float full = BodyFullness(frame);
  const float widest = std::max(1.0f + (full - 1.0f) * 0.45f, full);
  const float reach = std::max(835.0f - (path.x0 - grow), path.x1 + grow - 835.0f) * widest;
  out.AddStage(kElementBody, 835.0f - reach, 711.0f - (711.0f - (path.y0 - grow)) * stretch, 835.0f + reach,
               711.0f - (711.0f - (path.y1 + grow)) * stretch);
}

// PaintHindLegs returns above row 470 and below row 750; each leg's paths (3-6 on the left of the
// centre line, 7-10 on the right) are searched only inside their grown boxes in table units, which
// LegTablePoint maps to the stage by a scale about the leg's anchor and a shift with the fullness.
void AddHindLegs(const Frame& frame, Collector& out) {
  const float p = StagePixel(frame);
  const float paw = PawSize(frame);
  const float shift = (BodyFullness(frame) - 1.0f) * 112.0f;
  for (int first : {3, 7}) {
    const ContourBox& lead = kContourBoxes[first];
    const float side = lead.x0 + lead.x1 - 1670.0f < 0.0f ? -1.0f : 1.0f;
    const Point2 anchor{835.0f + side * 138.0f, 712.0f};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = first; k < first + 4; ++k) {
      const ContourBox& path = kContourBoxes[k];
      const bool foot = k >= first + 2;
      const float scale = foot ? paw : 1.0f + 0.5f * (paw - 1.0f);
      const float grow = PathGrow(path, p);
      x0 = std::min(x0, anchor.x + (path.x0 - grow - anchor.x) * scale + side * shift);
      x1 = std::max(x1, anchor.x + (path.x1 + grow - anchor.x) * scale + side * shift);
      y0 = std::min(y0, anchor.y + (path.y0 - grow - anchor.y) * scale);
      y1 = std::max(y1, anchor.y + (path.y1 + grow - anchor.y) * scale);
    }
    if (side < 0.0f) x1 = std::min(x1, 835.0f);
    else x0 = std::max(x0, 835.0f);
    out.AddStage(kElementHindLegs, x0, std::max(y0, 470.0f), x1, std::min(y1, 750.0f));
  }
}

// Keyboard returns outside columns -0.9..15.9 and row positions -1.4..6.8. A row position is a
// camera row (one to one there), and along a row the column is linear in camera x, so the
// corners bound the region.
void AddKeyboard(const Frame& frame, Collector& out) {
  PixelBounds bounds;
  for (float column : {-0.9f, 15.9f})
    for (float row : {-1.4f, 6.8f}) bounds.Add(StageToPixel(frame, CameraFromCell(column, row)));
  out.Add(kElementKeyboard, PixelBox(frame, bounds));
}

// ComputerMouse returns outside -62..109 and -45..101 camera units about the moved mouse's home,
// widened by 3 pixels and 4 units.
void AddMouse(const Frame& frame, Collector& out) {
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const float margin = 3.0f * (0.7f / frame.nativeCamera.x) + 4.0f;
  const float x = kMouseHome.x + offset.x, y = kMouseHome.y + offset.y;
  PixelBounds bounds;
  bounds.Add(StageToPixel(frame, {x - 62.0f - margin, y - 45.0f - margin}));
  bounds.Add(StageToPixel(frame, {x + 109.0f + margin, y + 101.0f + margin}));
  out.Add(kElementMouse, PixelBox(frame, bounds));
}

void AddPaws(const Frame& frame, Collector& out) {
  for (int index = 0; index < 2; ++index) {
    out.Add(kElementPaws, PawBox(frame, index));
    out.Add(kElementPaws, PawShadowBox(frame, index));
  }
}

// With long hair RuffDistance is 1e4 (and PaintRuff returns) farther than 200 widened units to
// either side of the centre line, 90 above the chin or 160 below it.
void AddRuff(const Frame& frame, Collector& out) {
  if (!(frame.nativeShape[4].y > 0.5f)) return;
  const float size = HeadSize(frame);
  const float chin = 401.4f - BodyRise(frame) - 162.0f * size + 136.0f * size;
  const float reach = 200.0f * (1.0f + (BodyFullness(frame) - 1.0f) * 0.5f);
  out.AddStage(kElementRuff, 835.0f - reach, chin - 90.0f, 835.0f + reach, chin + 160.0f);
}

// Every member the bounds are computed from is finite; otherwise comparisons would drop values
// that the shaders do not drop.
bool ReadsOnlyFiniteValues(const Frame& f) {
  const Float4 members[] = {f.resolution, f.nativeCamera, f.desktopGaze, f.keyFocus, f.nativeTailMeta,
                            f.nativeTailBounds, f.feedback[kSlotMousePaw.index], f.feedback[kSlotMousePosition.index],
                            f.feedback[kSlotMouseButtons.index]};
  auto finite = [](const Float4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
  };
  return std::all_of(std::begin(members), std::end(members), finite) &&
         std::all_of(std::begin(f.handData), std::end(f.handData), finite) &&
         std::all_of(std::begin(f.nativeShape), std::end(f.nativeShape), finite);
}

}  // namespace

void PixelBounds::Add(Point2 p) {
  finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
  x0 = std::min(x0, p.x);
  y0 = std::min(y0, p.y);
  x1 = std::max(x1, p.x);
  y1 = std::max(y1, p.y);
}

Int4 PixelBox(const Frame& frame, const PixelBounds& b) {
  const int width = static_cast<int>(frame.resolution.x), height = static_cast<int>(frame.resolution.y);
  if (!b.finite) return {0, 0, width, height};
  // Clamped as floats first, so that far-away bounds never overflow the conversion.
  auto pixel = [](float v, int size) { return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(size) + 1.0f)); };
  const int left = std::clamp(pixel(std::floor(b.x0), width) - kSafetyPixels, 0, width);
  const int top = std::clamp(pixel(std::floor(b.y0), height) - kSafetyPixels, 0, height);
  const int right = std::clamp(pixel(std::ceil(b.x1), width) + kSafetyPixels, left, width);
  const int bottom = std::clamp(pixel(std::ceil(b.y1), height) + kSafetyPixels, top, height);
  return {left, top, right, bottom};
}

Int4 PixelBoxOfStage(const Frame& frame, float x0, float y0, float x1, float y1) {
  PixelBounds pixels;
  pixels.Add(StageToPixel(frame, StageToCamera({x0, y0})));
  pixels.Add(StageToPixel(frame, StageToCamera({x1, y1})));
  return PixelBox(frame, pixels);
}

Point2 StageFromCamera(Point2 c) { return {(c.x - 792.0f) / 1.2f + 835.0f, (c.y - 798.0f) / 1.2f + 728.0f}; }

HeadPlacement HeadOf(const Frame& frame) {
  HeadPlacement head;
  head.scale = HeadSize(frame);
  head.centre = {835.0f, 401.4f - BodyRise(frame) - 162.0f * head.scale};
  head.pivot = {835.0f, head.centre.y + 150.0f * head.scale};
  const float focus = std::clamp(frame.keyFocus.z, 0.0f, 1.0f);
  const float towards = std::clamp((frame.keyFocus.x - 792.0f) / 330.0f, -1.0f, 1.0f);
  head.angle = -0.06f * towards * focus;
  head.face = {10.0f * towards * focus, 7.0f * focus};
  return head;
}

Point2 StageOfHead(const HeadPlacement& head, Point2 h) {
  const float x = h.x * head.scale + head.centre.x - head.pivot.x;
  const float y = h.y * head.scale + head.centre.y - head.pivot.y;
  const float c = std::cos(head.angle), s = std::sin(head.angle);
  return {c * x - s * y + head.pivot.x, s * x + c * y + head.pivot.y};
}

Int4 PosedHeadBox(const Frame& frame) {
  const HeadPlacement head = HeadOf(frame);
  PixelBounds bounds;
  for (float x : {-280.0f, 280.0f})
    for (float y : {-300.0f, 190.0f}) bounds.Add(StageToPixel(frame, StageToCamera(StageOfHead(head, {x, y}))));
  return PixelBox(frame, bounds);
}

PawPose PawOf(const Frame& frame, int index) {
  const float side = index == 0 ? 1.0f : -1.0f;
  const float widen = 1.0f + (BodyFullness(frame) - 1.0f) * 0.6f;
  PawPose pose;
  pose.shoulder = {835.0f + side * 76.0f * widen, 711.0f - (711.0f - 444.0f) * (384.0f + BodyRise(frame)) / 384.0f};
  const Float4& raised = frame.handData[index * 4];
  const Float4& down = frame.handData[index * 4 + 2];
  const float press = std::clamp(raised.w, 0.0f, 1.0f);
  const Point2 rest{835.0f + side * 62.0f, 734.0f};
  // The toes strike the key: the mitten lies on the keys behind it.
  const float toesBack = 38.0f * PawSize(frame);
  Point2 key = StageFromCamera({raised.x, raised.y});
  key.y -= toesBack;
  pose.paw = Mix(rest, key, press);
  Point2 touch = StageFromCamera({down.x, down.y});
  touch.y -= toesBack;
  pose.shadow = Mix(rest, touch, press);
  // A far reach leans the shoulder along the arm.
  const float reachX = pose.paw.x - pose.shoulder.x, reachY = pose.paw.y - pose.shoulder.y;
  const float reach = std::sqrt(reachX * reachX + reachY * reachY);
  const float lean = std::min(std::max(reach - 300.0f, 0.0f) * 0.4f, 30.0f) / std::max(reach, 1.0f);
  pose.shoulder = {pose.shoulder.x + reachX * lean, pose.shoulder.y + reachY * lean};
  pose.lift = press * std::clamp((down.y - raised.y) / 40.0f, 0.0f, 1.0f);
  if (index == 1) {
    const float weight = std::min(std::max(frame.desktopGaze.z, 0.0f), Smooth01(frame.feedback[kSlotMousePaw].w));
    const float onMouse = weight * (1.0f - press);
    const Float4& offset = frame.feedback[kSlotMousePosition];
    Point2 palm = StageFromCamera({kMouseHome.x + offset.x + 2.0f, kMouseHome.y + offset.y - 18.0f});
    const Float4& buttons = frame.feedback[kSlotMouseButtons];
    palm.y += 5.0f * std::clamp(std::max(buttons.x, buttons.y), 0.0f, 1.0f) * onMouse;  // a click presses it down
    pose.shoulder = {pose.shoulder.x - 10.0f * onMouse, pose.shoulder.y + 14.0f * onMouse};
    pose.paw = Mix(pose.paw, palm, onMouse);
    pose.shadow = Mix(pose.shadow, palm, onMouse);
  }
  return pose;
}

Int4 PawBox(const Frame& frame, int index) {
  const PawPose pose = PawOf(frame, index);
  const float reach = 72.0f * PawSize(frame);
  return PixelBoxOfStage(frame, std::min(pose.shoulder.x, pose.paw.x) - reach,
                         std::min(pose.shoulder.y, pose.paw.y) - reach, std::max(pose.shoulder.x, pose.paw.x) + reach,
                         std::max(pose.shoulder.y, pose.paw.y) + reach);
}

// The shadow's alpha is 0 where its ellipse distance (radii r = (26, 11) paw sizes about the shadow
// point 6 units down) reaches 12. That estimate is k0 (k0 - 1) / k1 with k0 = |q / r| and
// k1 = |q / r²| <= k0 / min r, so it stays below 12 only while k0 < 1 + 12 / (11 size): inside
// the radii 26 size + 28.4 and 11 size + 12, which 34 size + 22 and 14 size + 22 hold for every
// paw size.
Int4 PawShadowBox(const Frame& frame, int index) {
  const PawPose pose = PawOf(frame, index);
  if (!(pose.lift > 0.0f)) return {};
  const float size = PawSize(frame);
  const float rx = 34.0f * size + 22.0f, ry = 14.0f * size + 22.0f;
  const float cx = pose.shadow.x, cy = pose.shadow.y + 6.0f;
  return PixelBoxOfStage(frame, cx - rx, cy - ry, cx + rx, cy + ry);
}

Point2 CameraFromCell(float column, float row) {
  const float depth = row * 0.0297f + 1.0f - 0.0075924f;
  return {(8.670046f - column) * 46.93f / depth * 0.9f + 745.8435f + 22.156494f,
          ((row * -27.576374f - 15.021999f) / depth + 163.0f) * 0.9f + 811.0f + 7.0f};
}

std::vector<ElementBox> ElementBoxesOf(const Frame& frame) {
  Collector out(frame);
  if (!ReadsOnlyFiniteValues(frame)) {
    for (int element = 0; element < kSceneElementCount; ++element) out.AddWholeWindow(SceneElement(element));
    return out.Take();
  }
  AddGroundShadow(frame, out);
  AddTail(frame, out);
  AddBody(frame, out);
  AddHindLegs(frame, out);
  AddKeyboard(frame, out);
  AddMouse(frame, out);
  AddPaws(frame, out);
  AddRuff(frame, out);
  out.Add(kElementHead, PosedHeadBox(frame));
  return out.Take();
}
