#pragma once
// The per-frame behaviour: gaze spring, typing trackers, mouse buttons and paw, reaction.
#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"

// Reads the previous frame's feedback slots (still in `frame`) and this frame's input; writes feedback.
void BehaviourStep(Frame& frame, const FrameInput& input, bool reset, int hitClass);

// handData and keyFocus from the paw slots, then eyeCursor and the blink in clockInput.z.
void PawOutputs(Frame& frame);

// Advances hovering paws by the time the frame loop slept.
void CatchUpSleep(Frame& frame, double secondsSlept);
