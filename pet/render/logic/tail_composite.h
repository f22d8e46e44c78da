#pragma once
// When only the tail moves, everything else is rendered once into a cached foreground and the
// tail is drawn under it by the small composite shader. This is the state machine deciding
// between a plain partial scene, re-rendering the foreground, and compositing.
#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"

struct TailCompositeState {
  bool foregroundValid = false;
  bool armed = false;     // the previous frame was a tail-only partial scene
  bool disabled = false;  // out of memory once; off until the next resize
  Frame storedFrame{};    // the frame the foreground was rendered from
  Int4 region;            // left, top, right, bottom the foreground covers

  // Resize: everything is forgotten, the composite may be tried again.
  void Reset() { *this = TailCompositeState{}; }
};

enum class TailCompositeStep {
  kPartialScene,        // draw the frame as a partial scene instead
  kRenderForeground,    // render the foreground from this frame, then composite
  kComposite,           // the stored foreground still fits: composite at once
};

// The stored foreground holds this frame's picture without the tail everywhere in `box` (left, top,
// right, bottom): the box lies inside its region, and besides the tail, the frame it was rendered
// from differs from this one only in what cannot reach the box: the boxes of that change (a blink's
// eyes, a turned head, a moved paw or key, change_boxes.h) lie elsewhere.
bool ForegroundFits(const TailCompositeState& state, const Frame& frame, const Int4& box);

// Decides a tail-only partial frame with the given dirty rectangle. Arms the composite when the
// first tail-only frame in a row comes by. A frame with the lids not fully open composites only
// where the stored foreground fits, without arming: the blink changes the picture within frames.
TailCompositeStep DecideTailComposite(TailCompositeState& state, const Frame& frame, const Int4& dirty);

// The region the foreground is rendered over: from the dirty rectangle, or a fixed share of the
// window when that reaches further, to the right and bottom edges.
Int4 ForegroundRegion(int width, int height, const Int4& dirty);
