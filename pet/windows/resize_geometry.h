#pragma once
// Geometry of the resize editor: the frame drawn around the pet with four corner handles and a
// strip below it holding the cancel and confirm buttons. Screen pixels throughout; lengths that
// the design gives in 96-DPI pixels are scaled by dpi / 96.
#include <cstdint>

#include "pet/base/pixel_rect.h"
#include "pet/behaviour/input_host.h"


enum ResizePart : int {
  kPartNone = -1,
  kPartTopLeft = 0,
  kPartTopRight = 1,
  kPartBottomLeft = 2,
  kPartBottomRight = 3,
  kPartCancel = 4,
  kPartConfirm = 5,
  kPartInside = 6,
};

constexpr bool IsCorner(ResizePart part) { return part >= kPartTopLeft && part <= kPartBottomRight; }
constexpr bool IsButton(ResizePart part) { return part == kPartCancel || part == kPartConfirm; }

// Scale of the design lengths at a DPI.
constexpr double DesignScale(std::int32_t dpi) { return dpi / 96.0; }

// Height of the strip below the frame that holds the buttons.
std::int32_t ButtonStripHeight(std::int32_t dpi);

// The editor's window: the frame with the button strip below it.
PixelRect EditorWindowRect(const PixelRect& frame, std::int32_t dpi);

struct EditorPoint {
  double x = 0;
  double y = 0;
  bool operator==(const EditorPoint&) const = default;
};

// Centre of a handle or button, relative to the frame's top-left corner, for a w × h frame.
EditorPoint PartCentre(ResizePart part, std::int32_t w, std::int32_t h, std::int32_t dpi);

// Which part a window-relative point is on: corner handles first, then the buttons, then the
// frame's inside.
ResizePart HitTestPart(EditorPoint point, std::int32_t w, std::int32_t h, std::int32_t dpi);

// The frame when the editor opens on the pet's rectangle: lifted (never lowered) so the button
// strip fits above the work area's bottom.
PixelRect OpeningFrame(const PixelRect& pet, const PixelRect& workArea, std::int32_t dpi);

struct CornerDrag {
  ResizePart corner = kPartBottomRight;
  PixelRect start;      // the frame when the drag began
  ScreenPoint press;    // the pointer when the drag began
  ScreenPoint pointer;  // the pointer now
  PixelRect workArea;
  std::int32_t dpi = 96;
};

struct ResizedFrame {
  std::int32_t width = 0;  // logical width, 96-DPI pixels
  PixelRect frame;
  bool operator==(const ResizedFrame&) const = default;
};

// Dragging a corner: the opposite corner stays put, the drag is projected on the frame's
// diagonal so the aspect never changes, and the width stays within 180 logical pixels, 1100 and
// the room the work area leaves (with the button strip below a frame that grows downward).
ResizedFrame ResizeFromCorner(const CornerDrag& drag);

// A press on the frame's inside moves it once the pointer has gone half the drag distance.
bool MovedPastDragThreshold(ScreenPoint press, ScreenPoint pointer, std::int32_t dragDistance);

struct FrameMove {
  PixelRect start;
  ScreenPoint press;
  ScreenPoint pointer;
  std::int32_t width = 0;  // logical width
  PixelRect workArea;      // of the monitor nearest the pointer
  std::int32_t dpi = 96;   // of that monitor
};

// Moving the frame: sized for the pointer's monitor, the grabbed point kept at the same relative
// place, and kept inside the work area with room for the button strip.
PixelRect MoveFrame(const FrameMove& move);

// Centres of the dashes along one edge of the outline, measured from the edge's start; the edge
// runs between two handle centres.
struct EdgeDashes {
  int count = 0;
  double first = 0;  // centre of dash 0
  double step = 0;   // between dash centres
};
EdgeDashes DashesAlongEdge(double length, std::int32_t dpi);
