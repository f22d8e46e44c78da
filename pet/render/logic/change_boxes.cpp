#include "pet/render/logic/change_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pet/render/logic/element_bounds.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_reach.h"

namespace {

// Boxes are shaded one by one; when they cover more than this share of the window a full frame
// is as cheap.
constexpr double kMostOfTheWindow = 0.6;

long long AreaOf(const Int4& r) { return static_cast<long long>(r.z - r.x) * (r.w - r.y); }

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

Int4 UnionOf(const Int4& a, const Int4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// The leg painter's reach and, while the paw is raised, its shadow's.
void AddPawBoxes(const Frame& frame, int index, ChangeBoxes& boxes) {
  boxes.Add(PawBox(frame, index));
  boxes.Add(PawShadowBox(frame, index));
}

// Where the keyboard is drawn live instead of from its layer because a paw presses a key: 3.4
// columns and 0.75 rows around the pressed cell. The pressed key's dip shows only there.
void AddPressedKeyBox(const Frame& frame, int index, ChangeBoxes& boxes) {
  const Float4& press = frame.handData[index * 4 + 1];
  if (press.z <= 0.0f) return;
  PixelBounds bounds;
  for (float column : {press.x - 3.4f, press.x + 3.4f})
    for (float row : {press.y - 0.75f, press.y + 0.75f}) bounds.Add(StageToPixel(frame, CameraFromCell(column, row)));
  boxes.Add(PixelBox(frame, bounds));
}

// The computer mouse where it stands: its layer's rectangle moved by the mouse's offset.
Int4 MouseBox(const Frame& frame) {
  StageLayout layout;
  StageRect(frame, kRectRestingMouse, 304.1565f, 767.0f, 486.1565f, 924.0f, false, layout);
  const LayoutRect& r = layout.rects[kRectRestingMouse];
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const float dx = frame.nativeCamera.x * offset.x, dy = frame.nativeCamera.x * offset.y;
  PixelBounds bounds;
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

namespace {

// How far from an eye's centre, in head units, a change of its lids can alter a pixel. The lids
// only move the outline band (3.6 head units) and the open part inside it, both bounded by the
// eye's ellipse at its full radii (the lower rim only rises), and the two lashes at the outer
// corner, which stay within their control points' bounds; each plus the smooth edge of the
// painter's coverage (0.7 pixels). The approximate ellipse distance is exact on the axes and
// larger elsewhere, so the painter's threshold is met within a box of the radii plus it. Never
// beyond the painter's own early-out at the radii plus 30.
Point2 LidReach(const Frame& frame, const HeadPlacement& head, float eyeSize) {
  const float rx = 41.0f * eyeSize, ry = 45.0f * eyeSize;
  const float edge = 0.7f / (1.2f * std::fabs(frame.nativeCamera.x)) / head.scale;
  float x = rx + 3.6f + edge, y = ry + 3.6f + edge;
  if (frame.nativeShape[5].x > 0.5f) {
    x = std::max(x, 0.9f * rx + 17.0f + 2.4f + edge);
    y = std::max(y, 0.72f * ry + 16.0f + 2.4f + edge);
  }
  return {std::min(x, rx + 30.0f), std::min(y, ry + 30.0f)};
}

}  // namespace

Int4 EyeBox(const Frame& frame, int eye) {
  const Float4* s = frame.nativeShape;
  const HeadPlacement head = HeadOf(frame);
  const float eyeSize = std::clamp(s[1].x, 0.88f, 1.12f);
  const float spacing = std::clamp(s[1].z, 0.24f, 0.4f);
  const Point2 reach = LidReach(frame, head, eyeSize);
  const float side = eye == 0 ? -1.0f : 1.0f;
  const float cx = side * 252.0f * spacing + head.face.x, cy = 12.0f + head.face.y;
  PixelBounds bounds;
  for (float dx : {-reach.x, reach.x})
    for (float dy : {-reach.y, reach.y})
      bounds.Add(StageToPixel(frame, StageToCamera(StageOfHead(head, {cx + dx, cy + dy}))));
  return PixelBox(frame, bounds);
}

Int4 EyesBox(const Frame& frame) { return UnionOf(EyeBox(frame, 0), EyeBox(frame, 1)); }

ChangeBoxes BoxesOfChange(const Frame& previous, const Frame& current) {
  ChangeBoxes result;
  const FrameDifferences d = CompareFrames(previous, current);
  if (d.everything || (!d.head && !d.tail && !d.paws)) return result;
  if (!d.head && !d.paws) return TailChangeBoxes(previous, current);
  if (HeadPoseMoved(previous, current)) {
    result.Add(PosedHeadBox(previous));
    result.Add(PosedHeadBox(current));
  } else if (previous.clockInput.z != current.clockInput.z) {
    result.Add(EyeBox(current, 0));
    result.Add(EyeBox(current, 1));
  }
  if (d.paws && !AddPawChanges(previous, current, result)) return ChangeBoxes{};
  if (d.tail) {
    const ChangeBoxes tail = TailChangeBoxes(previous, current, std::max(kMaxChangeBoxes - result.count, 1));
    for (int i = 0; i < tail.count; ++i) result.Add(tail.boxes[i]);
  }
  const long long window = static_cast<long long>(current.resolution.x) * static_cast<long long>(current.resolution.y);
  if (static_cast<double>(result.Area()) > kMostOfTheWindow * static_cast<double>(window)) result.count = 0;
  return result;
}
