#pragma once
// Two presses on the cat's body within 0.6 s make it react with one paw.
#include <cstdint>

#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"

constexpr float kReactionSeconds = 0.9823809f;
constexpr float kReactionArmingSeconds = 0.6f;

// +1 or -1 from the bit pattern of the clock: which paw reacts.
int ReactionDirection(float clock);

// Slot 14 from the previous frame's slot and this frame's hit class (0 when no hit test ran).
void ReactionStep(const Frame& previous, Frame& frame, const FrameInput& input, int hitClass);
