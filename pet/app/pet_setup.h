#pragma once
#include "pet/skins/shape.h"

class PetApp;

// The renderer on the pet window, or headless without one, and the pet state around it with the
// given shape. Throws HResultError when the renderer cannot be created.
void CreatePet(PetApp& app, const Shape& shape);
