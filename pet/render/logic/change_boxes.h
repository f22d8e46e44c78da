#pragma once
// Boxes of window pixels that a frame's change can reach, tighter than the change class's one
// rectangle: the eyes alone for a blink, the head in its old and new pose when it turns, each
// moved paw, each pressed key, the computer mouse and the paw on it when its buttons change, and the
// rectangles around what the tail's old and new pose reach when the tail moves in the same frame
// (tail_reach.h). Every box covers each pixel the change can alter, so shading only inside the
// boxes gives the same picture as a full redraw.
#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"

constexpr int kMaxChangeBoxes = 4;

struct ChangeBoxes {
  int count = 0;  // 0: no tighter boxes, the class's rectangle or a full frame stands
  Int4 boxes[kMaxChangeBoxes];  // left, top, right, bottom

  void Add(const Int4& box);
  Int4 Union() const;
  long long Area() const;
};

// One eye with its lids (0: on the window's left, 1: on its right): where a blink can change a
// pixel (left, top, right, bottom, clamped to the window). A blink shades the two apart: between
// them the lids change nothing.
Int4 EyeBox(const Frame& frame, int eye);
// Both eyes' boxes in one.
Int4 EyesBox(const Frame& frame);

// The boxes for a frame that was not forced to a full redraw. None when the change reaches the
// whole picture or nothing (the change class decides then), or when the boxes would cover most
// of the window. When only the tail moves, the rectangles around what its old and new pose
// reach (tail_reach.h).
ChangeBoxes BoxesOfChange(const Frame& previous, const Frame& current);
