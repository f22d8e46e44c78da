#pragma once
// The key-ink atlas in a skin's colours: each pixel's red, green and blue coverage (fill, outline,
// accent) mixes the three colours into one premultiplied colour whose alpha is their sum.
#include <cstdint>
#include <vector>

#include "pet/skins/key_ink_colors.h"

// The atlas as decoded: 8-bit R, G, B per pixel, rows top first.
struct KeyInkAtlasPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Premultiplied R, G, B, A per pixel, rows top first.
std::vector<std::uint8_t> RecolourKeyInkAtlas(const KeyInkAtlasPixels& atlas, const KeyInkColors& colours);
