#pragma once
// Size and position of the pet window: logical width and DPI to pixels, the default corner,
// and keeping the window inside its monitor's work area. Screen pixels throughout.
#include <cstdint>

#include "pet/base/mul_div.h"
#include "pet/base/pet_size.h"
#include "pet/base/pixel_rect.h"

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
