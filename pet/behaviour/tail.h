#pragma once
#include "pet/behaviour/frame.h"
#include "pet/behaviour/tail_recording.h"

// Writes the tail members for tail time t (seconds); returns the tail time at which the tail
// next needs a frame. Plays the installed recording (ActiveTailRecording).
double TailStep(Frame& frame, double tailTime);
double TailStep(Frame& frame, double tailTime, const TailRecording& recording);

// The hull of each drawn segment's control points (the tail painters skip a segment far from its
// hull), their bounds with the tail's root, and the dirty box spanning these bounds and the
// frame's previous ones, from the frame's knots and drawn length.
void FitTailHulls(Frame& frame);
