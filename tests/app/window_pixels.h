#pragma once
// What a window shows on the test's X server, pixel by pixel.
#include <cstdint>
#include <string>
#include <vector>

struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, rows top first; empty when the window cannot be read
  bool operator==(const WindowPixels&) const = default;
};

// The window (an X window id in decimal, as xdotool prints it) as it is on the screen now.
WindowPixels ReadWindowPixels(const std::string& window);

// Share of the pixels whose red channel exceeds both others by more than 100.
double RedShare(const WindowPixels& pixels);
