#pragma once
// The pet window's size, position and z-order on its monitor.
#include "pet/app/preferences.h"

class PetApp;

// Sizes the window from the width preference and its monitor's DPI, picks the default corner on
// the first fit without a saved position, keeps it inside the work area, then keeps frames
// running briefly so the new size is drawn.
void FitToMonitor(PetApp& app, bool initial);

// Above other windows or not, as the top preference says; show also shows the window.
void ApplyZOrder(PetApp& app, bool show);

// The window's top-left corner, as the preferences store it; the saved one without a window.
WindowOrigin CurrentWindowOrigin(const PetApp& app);
