#pragma once
// Size and position of the pet window: logical width and DPI to pixels, the default corner,
// and keeping the window inside its monitor's work area. Screen pixels throughout.
#include <cstdint>

#include "pet/base/pixel_rect.h"

// number × numerator / denominator through 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

// The pet window's height for a pixel width: width × 428 / 576, ties to even.
std::int32_t PetHeightForWidth(std::int32_t width);

// Logical width (96-DPI pixels) at a DPI.
std::int32_t PetPixelWidth(std::int32_t logicalWidth, std::int32_t dpi);

constexpr std::int32_t kDefaultCornerMargin = 18;

struct PlacementRequest {
  PixelRect window;          // the window's current rectangle
  PixelRect workArea;        // of the monitor nearest to the window
  std::int32_t logicalWidth = 336;
  std::int32_t dpi = 96;
  bool initial = false;      // the first fit of a run
  bool savedPosition = false;  // the preferences hold a position
};

// Where FitToMonitor puts the window.
PixelRect FitPetRect(const PlacementRequest& request);
