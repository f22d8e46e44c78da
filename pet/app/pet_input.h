#pragma once
// Where the pet's input meets the shell: registration as the pet is shown, hidden or paused,
// and the per-frame snapshot the tick hands to the behaviour.
#include <QSize>

#include "pet/behaviour/frame_input.h"

class PetApp;

// Input follows the pet: on while it is shown and not paused, off (and forgotten) otherwise.
void StartPetInput(PetApp& app);
void StopPetInput(PetApp& app);

// Before the pointer is polled: finds held keys whose release was missed.
void SweepPetInput(PetApp& app, double now);

// The pointer and everything accumulated since the previous frame, for a client area of this size.
FrameInput PollPetInput(PetApp& app, double now, QSize client);

// After the frame: clears what only one frame sees and counts down the forced frames.
void FinishPetInputFrame(PetApp& app);

// The earliest time input needs a frame without new events (pointer rest, held-key sweep).
double NextPetInputEvent(const PetApp& app);
