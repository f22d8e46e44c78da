#pragma once
class PetApp;

// The renderer on the pet window, or headless without one, and the pet state around it with the
// preferred shape. Throws HResultError when the renderer cannot be created.
void CreatePet(PetApp& app);
