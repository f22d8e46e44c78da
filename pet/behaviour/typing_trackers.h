#pragma once
// The three typing trackers: an invisible one that follows every key (it steers the typing gaze),
// and one per paw.
#include "pet/behaviour/busy_paw.h"
#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"

enum class Tracker : int { kFocus = 0, kLeftPaw = 1, kRightPaw = 2 };

// One frame of one tracker: reads only `previous`, writes the tracker's slots of `frame`.
void TypingTrackerStep(Tracker tracker, const Frame& previous, Frame& frame, const FrameInput& input,
                       BusyPaw busyPaw);
