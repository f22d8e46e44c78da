#pragma once
// The key-ink atlas in a skin's colours: each pixel's red, green and blue coverage (fill, outline,
// accent) mixes the three colours into one premultiplied colour whose alpha is their sum.
#include <array>
#include <cstdint>
#include <vector>

// 0x00RRGGBB: fill, outline, accent.
using KeyInkColours = std::array<std::uint32_t, 3>;

// The atlas as decoded: 8-bit R, G, B per pixel, rows top first.
struct KeyInkAtlasPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Premultiplied R, G, B, A per pixel, rows top first.
std::vector<std::uint8_t> RecolourKeyInkAtlas(const KeyInkAtlasPixels& atlas, const KeyInkColours& colours);
