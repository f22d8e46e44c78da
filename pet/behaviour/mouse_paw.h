#pragma once
// The right paw on the drawn mouse: it follows the real pointer within a small pad and presses the
// drawn buttons with the real ones.
#include "pet/behaviour/busy_paw.h"
#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"

struct PadOffset {
  float x = 0, y = 0;
};

// The drawn mouse's offset (pad units) for the desktop pointer (mx, my) and the pad anchor (ax, ay):
// mirrored in x, scaled down evenly where the desktop would carry it off the pad.
PadOffset PadOffsetFor(float mx, float my, float ax, float ay);

// Slot 13: the drawn buttons.
void MouseButtonsStep(const Frame& previous, Frame& frame, const PawActivity& activity, bool reset);

// Slots 0, 1 and 6: the paw on the mouse and the mouse's position.
void MousePawStep(const Frame& previous, Frame& frame, const FrameInput& input, const PawActivity& activity,
                  bool reset);
