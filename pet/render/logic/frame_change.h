#pragma once
// What changed between two frames, which decides how much of the window is shaded again.
#include "pet/behaviour/frame.h"

enum ChangeClass : int {
  kChangeAll = 0,      // redraw everything
  kChangeHead = 1,     // only the head
  kChangePaws = 2,     // the paws, not the head
  kChangeNothing = 3,
  kChangeTailOnly = 4,
};

// Which parts of the picture two frames draw differently, as the change class sees them.
struct FrameDifferences {
  bool everything = false;  // petting, a reaction, the drawn mouse or the attention changed
  bool paws = false;
  bool head = false;
  bool tail = false;
};

FrameDifferences CompareFrames(const Frame& previous, const Frame& current);

ChangeClass ClassifyFrameChange(const Frame& previous, const Frame& current);
