#include "pet/render/logic/change_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// A pixel edge within [low, high], clamped as a float so that no value converts out of range; a
// value that is not a number gives `otherwise`, the box's widest extent.
int EdgeWithin(float value, int low, int high, int otherwise) {
  if (!(value == value)) return otherwise;
  return static_cast<int>(std::clamp(value, static_cast<float>(low), static_cast<float>(high)));
}

Int4 PixelBox(const Frame& frame, const Bounds& b) {
  const int width = static_cast<int>(frame.resolution.x), height = static_cast<int>(frame.resolution.y);
  const int left = EdgeWithin(std::floor(b.x0) - kSafetyPixels, 0, width, 0);
  const int top = EdgeWithin(std::floor(b.y0) - kSafetyPixels, 0, height, 0);
  const int right = EdgeWithin(std::ceil(b.x1) + kSafetyPixels, left, width, width);
  const int bottom = EdgeWithin(std::ceil(b.y1) + kSafetyPixels, top, height, height);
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

Point2 StageFromCamera(Point2 c) { return {(c.x - 792.0f) / 1.2f + 835.0f, (c.y - 798.0f) / 1.2f + 728.0f}; }

Point2 Mix(Point2 a, Point2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

float Smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

Bounds StageBounds(float x0, float y0, float x1, float y1) {
  Bounds b;
  b.Add({x0, y0});
  b.Add({x1, y1});
  return b;
}

Int4 PixelBoxOfStage(const Frame& frame, const Bounds& stage) {
  Bounds pixels;
  pixels.Add(StageToPixel(frame, StageToCamera({stage.x0, stage.y0})));
  pixels.Add(StageToPixel(frame, StageToCamera({stage.x1, stage.y1})));
  return PixelBox(frame, pixels);
}

}  // namespace

// The head painter returns at once outside 280 head units to either side, 300 above and 190 below
// the head's centre.
Int4 PosedHeadBox(const Frame& frame) {
  const HeadPlacement head = HeadOf(frame);
  Bounds bounds;
  for (float x : {-280.0f, 280.0f})
    for (float y : {-300.0f, 190.0f}) bounds.Add(StageToPixel(frame, StageToCamera(StageOfHead(head, {x, y}))));
  return PixelBox(frame, bounds);
}

namespace {

constexpr Point2 kMouseHome{371.1565f, 817.0f};

// A foreleg as the scene shaders pose it: shoulder, mitten, the shadow under it and how far it is
// lifted; index 0 is the cat's left paw, 1 its right paw, which may rest on the computer mouse.
struct PawPose {
  Point2 shoulder, paw, shadow;
  float lift;
};

PawPose PawOf(const Frame& frame, int index) {
  const Float4* s = frame.nativeShape;
  const float side = index == 0 ? 1.0f : -1.0f;
  const float bodyRise = (std::clamp(s[0].w, 0.82f, 1.2f) - 1.0f) * 300.0f;
  const float widen = 1.0f + (std::clamp(s[0].z, 0.78f, 1.26f) - 1.0f) * 0.6f;
  PawPose pose;
  pose.shoulder = {835.0f + side * 76.0f * widen, 711.0f - (711.0f - 444.0f) * (384.0f + bodyRise) / 384.0f};
  const Float4& raised = frame.handData[index * 4];
  const Float4& down = frame.handData[index * 4 + 2];
  const float press = std::clamp(raised.w, 0.0f, 1.0f);
  const Point2 rest{835.0f + side * 62.0f, 734.0f};
  // The toes strike the key: the mitten lies on the keys behind it.
  const float toesBack = 38.0f * std::clamp(s[3].z, 0.88f, 1.14f);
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

}  // namespace

// The leg painter returns outside 72 paw-size units around shoulder and mitten; the shadow fades
// out 12 units past its ellipse (10 more here for the distance estimate's error).
void AddPawBoxes(const Frame& frame, int index, ChangeBoxes& boxes) {
  const float size = std::clamp(frame.nativeShape[3].z, 0.88f, 1.14f);
  const PawPose pose = PawOf(frame, index);
  const float reach = 72.0f * size;
  boxes.Add(PixelBoxOfStage(frame, StageBounds(std::min(pose.shoulder.x, pose.paw.x) - reach,
                                               std::min(pose.shoulder.y, pose.paw.y) - reach,
                                               std::max(pose.shoulder.x, pose.paw.x) + reach,
                                               std::max(pose.shoulder.y, pose.paw.y) + reach)));
  if (pose.lift <= 0.0f) return;
  const float rx = 34.0f * size + 22.0f, ry = 14.0f * size + 22.0f;
  const float cx = pose.shadow.x, cy = pose.shadow.y + 6.0f;
  boxes.Add(PixelBoxOfStage(frame, StageBounds(cx - rx, cy - ry, cx + rx, cy + ry)));
}

namespace {

// Camera point of a keyboard cell (column, row position), as the keyboard painter projects it.
Point2 CameraFromCell(float column, float row) {
  const float depth = row * 0.0297f + 1.0f - 0.0075924f;
  return {(8.670046f - column) * 46.93f / depth * 0.9f + 745.8435f + 22.156494f,
          ((row * -27.576374f - 15.021999f) / depth + 163.0f) * 0.9f + 811.0f + 7.0f};
}

}  // namespace

// 3.4 columns and 0.75 rows around the pressed cell, the corners of which bound it: along a row
// the projection is linear in the column, and the depth grows with the row.
void AddPressedKeyBox(const Frame& frame, int index, ChangeBoxes& boxes) {
  const Float4& press = frame.handData[index * 4 + 1];
  if (press.z <= 0.0f) return;
  Bounds bounds;
  for (float column : {press.x - 3.4f, press.x + 3.4f})
    for (float row : {press.y - 0.75f, press.y + 0.75f}) bounds.Add(StageToPixel(frame, CameraFromCell(column, row)));
  boxes.Add(PixelBox(frame, bounds));
}

namespace {

// The computer mouse where it stands: its layer's rectangle moved by the mouse's offset.
Int4 MouseBox(const Frame& frame) {
  StageLayout layout;
  StageRect(frame, kRectRestingMouse, 304.1565f, 767.0f, 486.1565f, 924.0f, false, layout);
  const LayoutRect& r = layout.rects[kRectRestingMouse];
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const float dx = frame.nativeCamera.x * offset.x, dy = frame.nativeCamera.x * offset.y;
  Bounds bounds;
  bounds.Add({r.x + dx, r.y + dy});
  bounds.Add({r.x + r.width + dx, r.y + r.height + dy});
  return PixelBox(frame, bounds);
}

template <typename T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The head's members the head painter reads besides the blink weight: the focused key turns the
// head, the eye cursor moves the pupils, the gaze's liveliness lowers the lids. The change class
// counts more members as the head's (the gaze spring, the paws' slots 0, 2, 4 and 6), which the
// paw boxes or no pixel at all follow.
bool HeadPoseMoved(const Frame& p, const Frame& c) {
  return !Same(p.keyFocus, c.keyFocus) || !Same(p.eyeCursor, c.eyeCursor) || p.desktopGaze.z != c.desktopGaze.z;
}

// Boxes for the paws' part of a change; false when no box follows what changed.
bool AddPawChanges(const Frame& previous, const Frame& current, ChangeBoxes& boxes) {
  bool covered = false;
  for (int index = 0; index < 2; ++index) {
    const int base = index * 4;
    // Slot 3 is the tip of the raised paw: inside the paw's boxes too.
    if (!Same(previous.handData[base], current.handData[base]) ||
        !Same(previous.handData[base + 2], current.handData[base + 2]) ||
        !Same(previous.handData[base + 3], current.handData[base + 3])) {
      AddPawBoxes(previous, index, boxes);
      AddPawBoxes(current, index, boxes);
      covered = true;
    }
    if (!Same(previous.handData[base + 1], current.handData[base + 1])) {
      AddPressedKeyBox(previous, index, boxes);
      AddPressedKeyBox(current, index, boxes);
      covered = true;
    }
  }
  const Float4& pb = previous.feedback[kSlotMouseButtons];
  const Float4& cb = current.feedback[kSlotMouseButtons];
  if (pb.x != cb.x || pb.y != cb.y) {
    boxes.Add(MouseBox(current));
    // The paw resting on the mouse presses the button with it.
    AddPawBoxes(previous, 1, boxes);
    AddPawBoxes(current, 1, boxes);
    covered = true;
  }
  return covered;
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

Int4 RuffBox(const Frame& frame) {
  const Float4* s = frame.nativeShape;
  if (!(s[4].y > 0.5f)) return {};
  const float headSize = std::clamp(s[0].x, 0.75f, 1.25f);
  const float bodyRise = (std::clamp(s[0].w, 0.82f, 1.2f) - 1.0f) * 300.0f;
  const float chin = 401.4f - bodyRise - 162.0f * headSize + 136.0f * headSize;
  const float widen = 1.0f + (std::clamp(s[0].z, 0.78f, 1.26f) - 1.0f) * 0.5f;
  return PixelBoxOfStage(frame, StageBounds(835.0f - 200.0f * widen, chin - 90.0f, 835.0f + 200.0f * widen, chin + 160.0f));
}

Int4 TailReach(const Frame& frame) {
  if (!(frame.nativeTailMeta.x >= 0.0f)) return {};
  const Float4& b = frame.nativeTailBounds;
  const float m = 26.0f * frame.nativeShape[4].x + 5.0f + 3.0f * 0.7f / (1.2f * frame.nativeCamera.x);
  return PixelBoxOfStage(frame, StageBounds(b.x - m, b.y - m, b.z + m, b.w + m));
}

ChangeBoxes BoxesOfChange(const Frame& previous, const Frame& current) {
  ChangeBoxes result;
  const FrameDifferences d = CompareFrames(previous, current);
  if (d.everything || (!d.head && !d.paws)) return result;
  if (HeadPoseMoved(previous, current)) {
    result.Add(PosedHeadBox(previous));
    result.Add(PosedHeadBox(current));
  } else if (previous.clockInput.z != current.clockInput.z) {
    result.Add(EyesBox(current));
  }
  if (d.paws && !AddPawChanges(previous, current, result)) return ChangeBoxes{};
  // The tail's rectangle follows the frame's dirty box, which spans both of its positions.
  if (d.tail) result.Add(TailRect(current));
  const long long window = static_cast<long long>(current.resolution.x) * static_cast<long long>(current.resolution.y);
  if (static_cast<double>(result.Area()) > kMostOfTheWindow * static_cast<double>(window)) result.count = 0;
  return result;
}
