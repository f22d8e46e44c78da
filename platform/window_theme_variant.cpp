/*
 * Writes the dark or light variant as a text property on an X11 window, through the connection Qt
 * already holds.
 */
#include "platform/window_theme_variant.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

void SetWindowThemeVariant(std::uint64_t window, bool dark) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr || window == 0) return;
  Display* display = x11->display();
  const Atom property = XInternAtom(display, "_GTK_THEME_VARIANT", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const char* variant = dark ? "dark" : "light";
  // Format 8 counts in bytes and the terminating zero is left out, so "dark" is sent with length
  // 4.
  XChangeProperty(display, static_cast<Window>(window), property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(variant), static_cast<int>(std::strlen(variant)));
  // Without the flush the request could wait in Xlib's output buffer.
  XFlush(display);
}
