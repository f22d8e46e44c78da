/*
 * Turns a three-channel coverage atlas into RGBA pixels by mixing three inks, each weighted by its
 * coverage, so the colours come out premultiplied by alpha.
 */
#include "pet/render/logic/key_ink_atlas.h"

#include <cstddef>

namespace {
std::uint32_t Channel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }
}  // namespace

std::vector<std::uint8_t> RecolourKeyInkAtlas(const KeyInkAtlasPixels& atlas, const KeyInkColors& colours) {
  const std::size_t pixels = static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height);
  const std::uint32_t inks[3] = {colours.fill, colours.outline, colours.accent};  // red, green, blue coverage
  std::vector<std::uint8_t> rgba(pixels * 4);
  // If rgb is too short, the remaining pixels stay zero, hence transparent.
  for (std::size_t i = 0; i < pixels && i * 3 + 2 < atlas.rgb.size(); ++i) {
    const std::uint32_t coverage[3] = {atlas.rgb[i * 3], atlas.rgb[i * 3 + 1], atlas.rgb[i * 3 + 2]};
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;  // red, green, blue of 0x00RRGGBB
      // Half the divisor, to round to nearest: channel 200 at coverage 128 gives 25727 / 255 =
      // 100.
      std::uint32_t sum = 127;
      for (int k = 0; k < 3; ++k) sum += Channel(inks[k], shift) * coverage[k];
      rgba[i * 4 + c] = static_cast<std::uint8_t>(sum / 255);
    }
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(coverage[0] + coverage[1] + coverage[2]);
  }
  return rgba;
}
