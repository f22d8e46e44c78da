#pragma once
// A few rectangles covering the marked blocks of a frame, for shading them: the software
// rasteriser shades blocks of 4 x 4 pixels counted from the frame's bottom-left corner, and every
// rectangle drawn and presented costs about as much as a number of pixels shaded more. The marked
// blocks are covered by their bounding rectangle, which is cut in two where that saves more blocks
// than the extra rectangle costs, again and again, up to a limit. The rectangles do not overlap.
#include <vector>

#include "pet/base/float4.h"
#include "pet/render/logic/change_boxes.h"

// What one more rectangle costs, in pixels shaded: its draw (~15 us of CPU on the software
// rasteriser) and its copy to the window (~120 us, a round trip to the X server each), against
// ~0.12 us per pixel of the tail composite.
constexpr int kRectanglePixels = 1100;

class BlockMask {
 public:
  static constexpr int kBlock = 4;

  // Blocks of the width x height frame that meet `extent` (left, top, right, bottom).
  BlockMask(int width, int height, const Int4& extent);

  // Every block meeting the box.
  void MarkBox(const Int4& box);
  // Every block meeting the disc (window pixels, top-left origin) that also meets `clip`.
  void MarkDisc(float x, float y, float radius, const Int4& clip);

  // The rectangles (left, top, right, bottom, inside the extent) covering every marked block
  // there; limit: 1 to kMaxChangeBoxes.
  ChangeBoxes Cover(int limit) const;

 private:
  void MarkCells(int c0, int r0, int c1, int r1);  // grid cells, rows from the extent's bottom

  int width_, height_;
  Int4 extent_;                                   // clamped to the frame
  int c0_ = 0, r0_ = 0, columns_ = 0, rows_ = 0;  // the grid: block columns from the left, rows from the bottom
  std::vector<unsigned char> marked_;
};
