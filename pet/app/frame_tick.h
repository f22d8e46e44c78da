#pragma once
// One round of the frame loop once a frame is due, free of any clock or window: held keys, the
// pointer, the update that renders, the key labels and the next due time. The interactive loop
// and the simulated loop of the replay tool both run it.
#include <functional>

#include "pet/behaviour/frame_input.h"

class InputState;
class PetState;
struct FrameSchedule;

struct FrameTick {
  double now = 0;
  int width = 0;  // client size in pixels; an empty one retries in 0.2 s
  int height = 0;
  bool lowLoad = false;
  bool capture = false;  // the capture configuration never sleeps
  bool keyLabels = false;  // keyboard following and key ink are both on
  // Called with the polled snapshot before the update; may be empty.
  std::function<void(FrameInput&)> adjustInput;
  // Turns the queued key presses into labels; called after the update when keyLabels is set.
  std::function<void()> flushKeyLabels;
};

// Throws HResultError when the renderer or the labels fail.
void RunFrameTick(PetState& pet, InputState& input, FrameSchedule& schedule, const FrameTick& tick);
