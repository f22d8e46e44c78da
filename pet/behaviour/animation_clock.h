#pragma once
#include "pet/behaviour/frame.h"

// The earliest time the animation needs another frame: the next blink, a hovering paw, or the
// tail (tailNextTime is TailStep's answer on the pet's clock).
double NextAnimationTime(const Frame& frame, double now, double frameInterval, double tailNextTime);
