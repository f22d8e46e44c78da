#pragma once
// The pet's frame loop: handles events, renders a frame when one is due, and sleeps until the
// next frame, event or input.
class PetApp;

// Runs until quit; throws the failure a message handler stored.
void RunFrameLoop(PetApp& app);

// Renders at most one frame and decides when the next one is due.
void Tick(PetApp& app);
