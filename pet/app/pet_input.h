#pragma once
// The pet's input state on this system: the InputHost the input state asks for key state, the
// pointer, the window and the frame loop.
#include <memory>

class InputState;
class PetApp;

// Creates the input state of the pet with its host.
void CreatePetInput(PetApp& app);
