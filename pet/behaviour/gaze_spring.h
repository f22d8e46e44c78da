#pragma once
// The eye target follows the pointer (or the typing gaze) on a critically damped spring.
#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"

struct SpringState {
  double position = 0;
  double velocity = 0;
};

// Exact solution of a critically damped spring towards `target` over `step` seconds, so one long
// step lands where many short ones do. `snap` jumps to the target at rest.
SpringState StepSpring(double target, double position, double velocity, double omega, double step, bool snap);

// Slot 15 from the previous frame's slots 2, 4 and 15 and this frame's pointer.
void GazeStep(const Frame& previous, Frame& frame, const FrameInput& input, bool reset);
