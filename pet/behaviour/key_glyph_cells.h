#pragma once
// Where each glyph of the key-ink atlas (resource 207.png) lies in the picture.
#include <array>
#include <cstdint>

#include "pet/behaviour/key_label.h"

struct GlyphCell {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

constexpr int kKeyInkAtlasWidth = 1024;
constexpr int kKeyInkAtlasHeight = 631;

// Indexed by glyph (see KeyLabel).
extern const std::array<GlyphCell, kKeyGlyphCount> GlyphCellTable;
