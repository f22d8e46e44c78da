#include "platform/threadless_gl_screen.h"

#include <cstdlib>

// GLX (and with it Xlib) last: its macros clash with other names.
#include <epoxy/glx.h>

namespace {
Display* threadlessDisplay = nullptr;
}

void OpenThreadlessGlScreen() {
  if (threadlessDisplay != nullptr || std::getenv("DISPLAY") == nullptr) return;
  XInitThreads();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  // The first GLX call that needs the screens makes them.
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
  if (configs == nullptr) {
    XCloseDisplay(display);
    return;
  }
  XFree(configs);
  threadlessDisplay = display;
}

_XDisplay* ThreadlessGlDisplay() { return threadlessDisplay; }
