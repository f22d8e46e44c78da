#pragma once
// Which of the tail's segments can paint into a rectangle. The tail painter visits the segments in
// order and skips one unless the pixel lies within its hull grown by 26 thickness + 5 + 3 p; a draw
// over a small rectangle may therefore visit only the segments from the first to the last whose
// grown hull meets it, and every pixel comes out as when all are visited. The software rasteriser
// shades whole 4 x 4 blocks in one vector, where the lanes outside the rectangle take part in the
// tail markings' filtering, so the rectangle counts with the blocks around it.
#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"

// Segment indices, first and last; empty when last < first.
struct TailSegments {
  int first = 0, last = kLastTailSegment;
  static constexpr int kLastTailSegment = 7;
  friend bool operator==(const TailSegments&, const TailSegments&) = default;
};

// The segments whose hulls can reach the pixels of `rect` (left, top, right, bottom, top-left
// origin). All of them when a value the test reads is not finite; none when the tail is not drawn
// or the rectangle is empty.
TailSegments TailSegmentsReaching(const Frame& frame, const Int4& rect);
