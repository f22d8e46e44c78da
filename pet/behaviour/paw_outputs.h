#pragma once
// What the shaders draw of the paws and the typing focus, from the tracker slots.
#include "pet/behaviour/frame.h"

// handData[0..3] from the left paw's slots and handData[4..7] from the right paw's.
void WriteHandData(Frame& frame);

// keyFocus from the focus tracker and the typing gaze.
void WriteKeyFocus(Frame& frame);
