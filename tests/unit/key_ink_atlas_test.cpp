/*
 * Checks that recolouring turns the red, green and blue coverage of each atlas pixel into a mix of
 * three skin colours, with the sum of the coverages as alpha.
 */
#include <gtest/gtest.h>

#include "pet/render/logic/key_ink_atlas.h"

namespace {

TEST(KeyInkAtlasRecolour, MixesSkinColoursByCoverage) {
  const KeyInkColors colours{0xFFF1D3, 0x263552, 0x83C9F1};
  struct Case {
    std::uint8_t r, g, b;
    std::array<std::uint8_t, 4> rgba;
  };
  // Adding 127 before dividing by 255 rounds to nearest. For coverage 10, 20, 30 red is (2550 +
  // 760 + 3930 + 127) / 255 = 28 with alpha 60, so the colour comes out already scaled by
  // coverage.
  const Case cases[] = {
      {255, 0, 0, {0xFF, 0xF1, 0xD3, 255}},  // full fill: exactly the fill colour, opaque
      {0, 255, 0, {0x26, 0x35, 0x52, 255}},
      {0, 0, 255, {0x83, 0xC9, 0xF1, 255}},
      {0, 0, 0, {0, 0, 0, 0}},
      {100, 50, 105,
       {(0xFF * 100 + 0x26 * 50 + 0x83 * 105 + 127) / 255, (0xF1 * 100 + 0x35 * 50 + 0xC9 * 105 + 127) / 255,
        (0xD3 * 100 + 0x52 * 50 + 0xF1 * 105 + 127) / 255, 255}},
      {10, 20, 30, {(0xFF * 10 + 0x26 * 20 + 0x83 * 30 + 127) / 255, (0xF1 * 10 + 0x35 * 20 + 0xC9 * 30 + 127) / 255,
                    (0xD3 * 10 + 0x52 * 20 + 0xF1 * 30 + 127) / 255, 60}},
  };
  KeyInkAtlasPixels atlas{static_cast<int>(std::size(cases)), 1, {}};
  for (const Case& c : cases) atlas.rgb.insert(atlas.rgb.end(), {c.r, c.g, c.b});
  const std::vector<std::uint8_t> rgba = RecolourKeyInkAtlas(atlas, colours);
  ASSERT_EQ(rgba.size(), std::size(cases) * 4);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ((std::array<std::uint8_t, 4>{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]}),
              cases[i].rgba)
        << i;
}

}  // namespace
