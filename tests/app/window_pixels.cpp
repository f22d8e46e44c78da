/*
 * Copies a window's content from the X server over a connection opened for each call, and measures
 * how much of it is red. Without a display, attributes or image the result stays empty with size
 * 0, and RedShare answers 0 for it instead of dividing by zero.
 */
#include "tests/app/window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

WindowPixels ReadWindowPixels(const std::string& window) {
  WindowPixels pixels;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return pixels;
  const Window id = std::strtoul(window.c_str(), nullptr, 10);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, id, &attributes) != 0) {
    if (XImage* image = XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
      pixels.width = attributes.width;
      pixels.height = attributes.height;
      pixels.rgb.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
      for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
          pixels.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return pixels;
}

double RedShare(const WindowPixels& pixels) {
  if (pixels.rgb.empty()) return 0;
  std::size_t red = 0;
  for (const std::uint32_t pixel : pixels.rgb) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // The margin is strict: (200, 90, 90) counts as red, (200, 100, 90) does not.
    if (r > g + 100 && r > b + 100) ++red;
  }
  return static_cast<double>(red) / static_cast<double>(pixels.rgb.size());
}
