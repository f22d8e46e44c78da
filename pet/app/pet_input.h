#pragma once
// The pet's input state on this system: the InputHost the input state asks for key state, the
// pointer, the window and the frame loop, with global raw input and the floating key labels.
#include <memory>

class InputState;
class PetApp;

// Creates the input state of the pet with its host, and puts the key labels over its frames.
void CreatePetInput(PetApp& app);

// Once per frame after it was presented, while keyboard following and key ink are both on:
// turns the queued key presses into labels and keeps them moving while they show.
void FlushKeyInk(PetApp& app);

// Removes every floating label (key ink turned off).
void ClearKeyInk(PetApp& app);
