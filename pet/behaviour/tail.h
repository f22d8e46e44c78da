#pragma once
#include "pet/behaviour/frame.h"
#include "pet/behaviour/tail_recording.h"

// Writes the tail members for tail time t (seconds); returns the tail time at which the tail
// next needs a frame. Plays the installed recording (ActiveTailRecording).
double TailStep(Frame& frame, double tailTime);
double TailStep(Frame& frame, double tailTime, const TailRecording& recording);
