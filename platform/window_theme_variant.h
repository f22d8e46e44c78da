#pragma once
// Tells the window manager whether a top-level window is drawn dark, so its title bar can match
// (the _GTK_THEME_VARIANT property of the X11 window).
#include <cstdint>

// Does nothing when the program does not run on X11.
void SetWindowThemeVariant(std::uint64_t window, bool dark);
