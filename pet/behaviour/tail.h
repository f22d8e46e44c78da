#pragma once
#include "pet/behaviour/frame.h"

// Writes the tail members for tail time t (seconds); returns the tail time at which the tail
// next needs a frame.
double TailStep(Frame& frame, double tailTime);
