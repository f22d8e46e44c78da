#pragma once
// What the pointer, the mouse buttons and a reaction mean for the paws this frame, derived once
// from the previous frame's slots and this frame's input.
#include <cstdint>

#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"

enum BusyPaw : int { kNoPawBusy = 0, kLeftPawBusy = 1, kRightPawBusy = 2 };

struct PawActivity {
  bool pointerValid = false;
  float desktopX = 0, desktopY = 0;  // the desktop pointer, 0..1
  bool reaction = false;
  bool positiveReaction = false;  // occupies the left paw
  bool negativeReaction = false;  // occupies the right paw
  std::uint32_t buttons = 0;      // without the left button while a reaction holds it
  bool mouseBusy = false;
  bool moved = false;
  BusyPaw busyPaw = kNoPawBusy;
};

// `previous` holds the previous frame's slots; `current` this frame's inputs (mouseInput, resolution,
// clockInput).
PawActivity ReadPawActivity(const Frame& previous, const Frame& current, const FrameInput& input, bool reset);
