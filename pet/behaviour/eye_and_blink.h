#pragma once
// Where the eyes look, and the blink: one per 4-second window at a moment that depends only on the
// clock, so a restart at the same clock blinks the same way.
#include "pet/behaviour/frame.h"

// R(k): a reproducible pseudo-random number in 0..1 for an integer k.
double BlinkRandom(long long k);

// Clock time at which the blink of window n = floor(t / 4) starts.
double BlinkStart(long long window);

// Blink weight 0..1 at clock time t.
double BlinkAt(double t);

// eyeCursor from desktopGaze (or the typing gaze), and the blink into clockInput.z.
void EyeAndBlink(Frame& frame);
