#pragma once
// A window's GL context on an X connection of its own: the X replies its presents wait for (a
// round trip for each sub-buffer copy on Mesa's software GLX) then reach only the thread that
// waits for them, instead of Qt's X event reader thread and through it the window's thread.
#include <memory>

#include "platform/window_gl_context.h"

// An OpenGL 3.3 core context on a private Xlib connection to the same display, with the GLX frame
// buffer configuration of the window's visual (the one Qt gave it). eightBitAlpha: the window
// shows alpha (its configuration must have 8 alpha bits). E_FAIL where this cannot be done (no
// display, no GLX 1.3 with core contexts, no configuration for the visual); nothing is left open.
HRESULT CreateGlxWindowGlContext(unsigned long window, bool eightBitAlpha, std::unique_ptr<WindowGlContext>& context);

// The same on the connection of the screen without rasteriser threads (threadless_gl_screen.h);
// E_FAIL also when that is not open or reaches another X server than Qt's.
HRESULT CreateThreadlessWindowGlContext(unsigned long window, bool eightBitAlpha,
                                        std::unique_ptr<WindowGlContext>& context);
