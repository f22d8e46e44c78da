/*
 * Turns the editor's mouse input and the monitor's work area into rectangles, hit results and dash
 * positions. The functions keep no state, so each result depends on the arguments alone.
 * HitTestPart measures against the centres PartCentre gives, which ties hit areas to that layout.
 * ResizeFromCorner and MoveFrame both derive pixel size from a logical width through PetPixelWidth
 * and PetHeightForWidth, so a frame has the same size whether dragged or moved at one DPI.
 */
#include "pet/windows/resize_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pet/base/mul_div.h"
#include "pet/base/pet_size.h"

namespace {

constexpr double kAspect = 428.0 / 576.0;  // height over width

constexpr std::int32_t kStripHeight = 36;
constexpr std::int32_t kHandleInset = 7;
constexpr double kHandleReach = 10;  // horizontally and vertically from a handle centre
constexpr double kButtonOffsetX = 19;
constexpr double kButtonOffsetY = 17;
constexpr double kButtonReach = 15;
constexpr double kDashMargin = 10;
constexpr double kDashPitch = 18;

bool IsRightCorner(ResizePart corner) { return corner == kPartTopRight || corner == kPartBottomRight; }
bool IsBottomCorner(ResizePart corner) { return corner == kPartBottomLeft || corner == kPartBottomRight; }

std::int32_t RoundHalfAwayFromZero(double value) { return static_cast<std::int32_t>(std::round(value)); }

std::int32_t LogicalFromPixels(double pixels, std::int32_t dpi) { return RoundHalfAwayFromZero(pixels * 96 / dpi); }

// The widest logical width whose frame fits the room from the anchor.
std::int32_t LargestWidth(double horizontalRoom, double verticalRoom, std::int32_t dpi) {
  // Dividing by kAspect turns a height into the width that goes with it: 428 pixels of vertical
  // room allow 576 of width, and the scarcer direction decides.
  const double pixels = std::min(verticalRoom / kAspect, horizontalRoom);
  // Rounded down, since rounding up could give a width that no longer fits the room.
  const double logical = std::floor(pixels * 96 / dpi);
  // The result is at least kMinPetWidth even with no room, which keeps the bounds of the clamp in
  // ResizeFromCorner in order.
  return static_cast<std::int32_t>(std::clamp(logical, double{kMinPetWidth}, double{kMaxPetWidth}));
}

}  // namespace

std::int32_t ButtonStripHeight(std::int32_t dpi) { return MulDiv(kStripHeight, dpi, 96); }

PixelRect EditorWindowRect(const PixelRect& frame, std::int32_t dpi) {
  return {frame.left, frame.top, frame.right, frame.bottom + ButtonStripHeight(dpi)};
}

EditorPoint PartCentre(ResizePart part, std::int32_t w, std::int32_t h, std::int32_t dpi) {
  const double inset = MulDiv(kHandleInset, dpi, 96);
  const double s = DesignScale(dpi);
  switch (part) {
    case kPartTopLeft: return {inset, inset};
    case kPartTopRight: return {w - inset, inset};
    case kPartBottomLeft: return {inset, h - inset};
    case kPartBottomRight: return {w - inset, h - inset};
    // At 96 DPI the two centres are 38 pixels apart and each button reaches 15, which leaves 8
    // pixels between them.
    case kPartCancel: return {w / 2.0 - kButtonOffsetX * s, h + kButtonOffsetY * s};
    case kPartConfirm: return {w / 2.0 + kButtonOffsetX * s, h + kButtonOffsetY * s};
    default: return {w / 2.0, h / 2.0};
  }
}

ResizePart HitTestPart(EditorPoint point, std::int32_t w, std::int32_t h, std::int32_t dpi) {
  const double s = DesignScale(dpi);
  // The first match wins, so on a frame small enough for areas to overlap a handle takes the point
  // before a button does.
  for (const ResizePart corner : {kPartTopLeft, kPartTopRight, kPartBottomLeft, kPartBottomRight}) {
    const EditorPoint centre = PartCentre(corner, w, h, dpi);
    // The area is a square. With centres inset by 7 and a reach of 10 at 96 DPI, it extends 3
    // pixels outside the frame.
    if (std::abs(point.x - centre.x) <= kHandleReach * s && std::abs(point.y - centre.y) <= kHandleReach * s)
      return corner;
  }
  for (const ResizePart button : {kPartCancel, kPartConfirm}) {
    const EditorPoint centre = PartCentre(button, w, h, dpi);
    if (std::hypot(point.x - centre.x, point.y - centre.y) <= kButtonReach * s) return button;
  }
  if (point.x >= 0 && point.x < w && point.y >= 0 && point.y < h) return kPartInside;
  return kPartNone;
}

PixelRect OpeningFrame(const PixelRect& pet, const PixelRect& workArea, std::int32_t dpi) {
  // With pet.bottom 1000, a strip of 36 and a work area ending at 1020, the frame rises by 16. The
  // top edge is not limited here.
  const std::int32_t overhang = std::max(0, pet.bottom + ButtonStripHeight(dpi) - workArea.bottom);
  return {pet.left, pet.top - overhang, pet.right, pet.bottom - overhang};
}

ResizedFrame ResizeFromCorner(const CornerDrag& drag) {
  const bool right = IsRightCorner(drag.corner);
  const bool bottom = IsBottomCorner(drag.corner);
  const PixelRect& start = drag.start;
  const PixelRect& work = drag.workArea;
  const std::int32_t anchorX = right ? start.left : start.right;
  const std::int32_t anchorY = bottom ? start.top : start.bottom;

  const double dx = drag.pointer.x - drag.press.x;
  const double dy = drag.pointer.y - drag.press.y;
  // The signs make movement away from the anchored corner positive for all four corners.
  const double sx = right ? 1 : -1;
  const double sy = bottom ? 1 : -1;
  // Projects the drag on the diagonal (1, kAspect) and yields the change in width. Moving along
  // the diagonal by dx = 100 gives 100, while a purely horizontal 100 gives about 64.
  const double growth = (sx * dx + sy * kAspect * dy) / (1 + kAspect * kAspect);

  const double horizontalRoom = right ? work.right - anchorX : anchorX - work.left;
  const double verticalRoom = bottom ? work.bottom - ButtonStripHeight(drag.dpi) - anchorY : anchorY - work.top;
  const std::int32_t largest = LargestWidth(horizontalRoom, verticalRoom, drag.dpi);
  const std::int32_t width = std::clamp(LogicalFromPixels(start.width() + growth, drag.dpi), kMinPetWidth, largest);

  const std::int32_t cx = PetPixelWidth(width, drag.dpi);
  const std::int32_t cy = PetHeightForWidth(cx);
  // Built from the anchor, so rounding in the size shifts only the dragged edges.
  const std::int32_t left = right ? anchorX : anchorX - cx;
  const std::int32_t top = bottom ? anchorY : anchorY - cy;
  return {width, {left, top, left + cx, top + cy}};
}

bool MovedPastDragThreshold(ScreenPoint press, ScreenPoint pointer, std::int32_t dragDistance) {
  // Integer division: a distance of 5 gives 2, and 0 or 1 gives 0, which counts even a motionless
  // pointer as past the threshold.
  const std::int32_t half = dragDistance / 2;
  return std::abs(pointer.x - press.x) >= half || std::abs(pointer.y - press.y) >= half;
}

PixelRect MoveFrame(const FrameMove& move) {
  const PixelRect& start = move.start;
  const PixelRect& work = move.workArea;
  const std::int32_t cx = PetPixelWidth(move.width, move.dpi);
  const std::int32_t cy = PetHeightForWidth(cx);
  // Scales the grab offset to the new size: 100 pixels into a frame 400 wide becomes 150 when it
  // is 600 wide. The start frame must not be empty, as its sides are the divisors.
  const std::int32_t offsetX = MulDiv(move.press.x - start.left, cx, start.width());
  const std::int32_t offsetY = MulDiv(move.press.y - start.top, cy, start.height());
  // The inner max keeps the clamp's bounds in order when the frame is wider than the work area;
  // the frame then sits at its left edge.
  const std::int32_t x = std::clamp(move.pointer.x - offsetX, work.left, std::max(work.left, work.right - cx));
  const std::int32_t y = std::clamp(move.pointer.y - offsetY, work.top,
                                    std::max(work.top, work.bottom - ButtonStripHeight(move.dpi) - cy));
  return {x, y, x + cx, y + cy};
}

EdgeDashes DashesAlongEdge(double length, std::int32_t dpi) {
  const double s = DesignScale(dpi);
  const double span = length - 2 * kDashMargin * s;
  // Rounding down means dashes are spread wider than the pitch, not squeezed. At 96 DPI a length
  // of 190 leaves a span of 170, so 9 dashes with a step of about 18.9.
  const int count = static_cast<int>(std::floor(span / (kDashPitch * s)));
  // An edge too short for one pitch between its margins gets no dashes, which also avoids dividing
  // by zero below.
  if (count <= 0) return {};
  const double step = span / count;
  return {count, kDashMargin * s + step / 2, step};
}
