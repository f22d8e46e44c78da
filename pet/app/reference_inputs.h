#pragma once
// The scripted inputs of the self-test modes: frame j of a run at 60 frames per second.
#include "pet/behaviour/frame_input.h"

// Pointer on a slow Lissajous path with no attention, key 65 struck every 24 frames and held
// for ten, the left button held on one frame of every 48.
FrameInput BenchmarkInput(int frame);

// Pointer drifting right, key 65 struck at frame 24 and held from then on, no buttons.
FrameInput CaptureOnceInput(int frame);

// The pointer resting in the middle of the window (so the drawn mouse keeps still), key 65
// struck every 30 frames and held for eight: frames where only the head, the paws or the tail
// change, which the renderer may draw partially.
FrameInput StillPointerTypingInput(int frame);

// The pointer resting in the middle of the window, no keys, no buttons.
FrameInput StillPointerInput();
