#pragma once
// A window's GL context from Qt, on Qt's X connection (GLX or EGL, whichever Qt's X11
// integration chose).
#include <QSurfaceFormat>
#include <memory>

#include "platform/window_gl_context.h"

// An OpenGL 3.3 (or later) context with the format.
HRESULT CreateQtWindowGlContext(const QSurfaceFormat& format, std::unique_ptr<WindowGlContext>& context);
