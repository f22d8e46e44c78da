// The label layer on a real GL context: where a label lands, its colours, its fading, recolouring.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pet/behaviour/key_glyph_cells.h"
#include "pet/render/key_ink_layer.h"
#include "platform/headless_gl_context.h"

namespace {

constexpr int kWidth = 504;
constexpr int kHeight = 374;
// Packed as 0xRRGGBB. The first is the fill, so 0xFFF1D3 reads back as the bytes 0xFF, 0xF1, 0xD3.
constexpr KeyInkColors kColours{0xFFF1D3, 0x263552, 0x83C9F1};

class NoCharacters : public KeyboardLayout {
 public:
  // The same answer for every key, so the layout cannot be what tells the layer to draw an "A".
  char32_t Character(std::uint32_t, bool) const override { return 0; }
};

// An atlas whose only ink is a solid fill inside the cell of "A".
HRESULT SolidA(KeyInkAtlasPixels& atlas) {
  // The vector starts zeroed, three bytes per texel, so whatever the loop skips stays without ink.
  atlas = {kKeyInkAtlasWidth, kKeyInkAtlasHeight, std::vector<std::uint8_t>(kKeyInkAtlasWidth * kKeyInkAtlasHeight * 3)};
  // The table starts at character 33, so 'A' (65) is entry 32.
  const GlyphCell& cell = GlyphCellTable['A' - 33];
  // Leaves a border of one blank texel: a cell at x = 10 with width 5 is filled from 11 to 13.
  // Only the first of the three channels is written.
  for (int y = cell.y + 1; y + 1 < cell.y + cell.height; ++y)
    for (int x = cell.x + 1; x + 1 < cell.x + cell.width; ++x) atlas.rgb[(y * kKeyInkAtlasWidth + x) * 3] = 255;
  return S_OK;
}

// The cell of "A" filled with one-texel stripes of full and no ink.
HRESULT StripedA(KeyInkAtlasPixels& atlas) {
  atlas = {kKeyInkAtlasWidth, kKeyInkAtlasHeight, std::vector<std::uint8_t>(kKeyInkAtlasWidth * kKeyInkAtlasHeight * 3)};
  const GlyphCell& cell = GlyphCellTable['A' - 33];
  // Stepping x by 2 inks every other column, so the average coverage is about one half.
  for (int y = cell.y + 1; y + 1 < cell.y + cell.height; ++y)
    for (int x = cell.x + 1; x + 1 < cell.x + cell.width; x += 2) atlas.rgb[(y * kKeyInkAtlasWidth + x) * 3] = 255;
  return S_OK;
}

class KeyInkLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(HeadlessGlContext::Create(context), S_OK);
    target = NewTexture();
    glBindTexture(GL_TEXTURE_2D, target.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    framebuffer = NewFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.id(), 0);
    frame.resolution = {kWidth, kHeight, 1, 0};
    frame.nativeCamera = {0.3f, 800, 750, 0};
  }

  // Draws the labels over a cleared frame; returns the pixels, rows bottom first, RGBA.
  std::vector<std::uint8_t> Draw(KeyInkLayer& layer, HRESULT expected = S_OK) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
    glViewport(0, 0, kWidth, kHeight);
    // Clearing to zero alpha lets the tests take any pixel with alpha above 0 as drawn by the
    // layer.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(layer.DrawOverFrame(kWidth, kHeight), expected);
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  void TypeA(KeyInkLayer& layer) {
    KeyInkQueue queue;
    queue.Push('A', false);
    const NoCharacters layout;
    // A failed assertion here ends only this helper, and the calling test goes on.
    ASSERT_EQ(layer.Flush(queue, [&]() -> const KeyboardLayout& { return layout; }, frame), 1);
  }

  // Declared before the GL objects so that it is destroyed after them.
  std::unique_ptr<HeadlessGlContext> context;
  GlObject target, framebuffer;
  Frame frame;
  // The clock the layers read through their lambda. Tests advance it by hand, so fading needs no
  // real waiting.
  double now = 50;
};

TEST_F(KeyInkLayerTest, DrawsTheLabelInsideItsQuadInTheFillColour) {
  KeyInkLayer layer([this] { return now; }, SolidA, kColours);
  TypeA(layer);
  now += 0.2;
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  ASSERT_EQ(layer.labels().Quads(now, quads), 1);
  const KeyInkQuad& quad = quads[0];
  const std::vector<std::uint8_t> pixels = Draw(layer);
  int inked = 0;
  for (int row = 0; row < kHeight; ++row) {
    const int y = kHeight - 1 - row;  // top-left origin
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = &pixels[(row * kWidth + x) * 4];
      if (p[3] == 0) continue;
      ++inked;
      // Allows for pixels that a fractional edge only partly covers: with left = 10.4, pixel 10
      // passes and pixel 9 does not.
      EXPECT_TRUE(x >= quad.left - 1 && x <= quad.right && y >= quad.top - 1 && y <= quad.bottom) << x << "," << y;
    }
  }
  // The bounds check above passes when nothing is drawn, so at least half the quad must be inked.
  EXPECT_GT(inked, 0.5 * (quad.right - quad.left) * (quad.bottom - quad.top));
  const int centreX = static_cast<int>((quad.left + quad.right) / 2);
  // Rows are read bottom first while quads count from the top, so y = 0 is row 373.
  const int centreRow = kHeight - 1 - static_cast<int>((quad.top + quad.bottom) / 2);
  const std::uint8_t* centre = &pixels[(centreRow * kWidth + centreX) * 4];
  EXPECT_EQ((std::array<int, 4>{centre[0], centre[1], centre[2], centre[3]}), (std::array<int, 4>{0xFF, 0xF1, 0xD3, 255}));
  EXPECT_TRUE(layer.NeedsPresent());
}

// Shown at under half the atlas's size, detail finer than a pixel must average out, not alias
// into a pattern of its own.
TEST_F(KeyInkLayerTest, DetailFinerThanAPixelAveragesOut) {
  KeyInkLayer layer([this] { return now; }, StripedA, kColours);
  TypeA(layer);
  now += 0.33;  // settled scale
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  ASSERT_EQ(layer.labels().Quads(now, quads), 1);
  const KeyInkQuad& quad = quads[0];
  // Guards the premise: below half size, a pixel spans more than two texels, so more than one
  // inked and blank pair.
  ASSERT_LT(quad.right - quad.left, 0.5f * GlyphCellTable['A' - 33].width);
  const std::vector<std::uint8_t> pixels = Draw(layer);
  int checked = 0;
  // The inset of two pixels keeps out the edges, where the blank border lowers the coverage.
  for (int y = static_cast<int>(quad.top) + 2; y < static_cast<int>(quad.bottom) - 2; ++y) {
    for (int x = static_cast<int>(quad.left) + 2; x < static_cast<int>(quad.right) - 2; ++x) {
      const int alpha = pixels[((kHeight - 1 - y) * kWidth + x) * 4 + 3];
      // Half of 255 is about 128. Aliased stripes would swing towards 0 or 255, outside the
      // accepted 88 to 168.
      EXPECT_NEAR(alpha, 128, 40) << x << "," << y;
      ++checked;
    }
  }
  // Without this, a quad too small for the inset would pass with nothing checked.
  EXPECT_GT(checked, 50);
}

TEST_F(KeyInkLayerTest, FadedLabelsLeaveTheFrameAfterOneLastPresent) {
  KeyInkLayer layer([this] { return now; }, SolidA, kColours);
  TypeA(layer);
  now += 0.1;
  Draw(layer);
  now += 0.6;
  EXPECT_TRUE(layer.NeedsPresent());  // the last present showed a label
  const std::vector<std::uint8_t> pixels = Draw(layer);
  // Every byte must equal the cleared frame, so not even a faint trace of the label may remain.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
  // The empty draw above has replaced the frame that showed the label, so nothing is left to
  // update.
  EXPECT_FALSE(layer.NeedsPresent());
}

TEST_F(KeyInkLayerTest, RecolouringRedrawsTheAtlasInPlace) {
  KeyInkLayer layer([this] { return now; }, SolidA, kColours);
  TypeA(layer);
  now += 0.2;
  Draw(layer);
  // The draw before this has already used the old colours, so the new fill must replace them in a
  // layer that is in use.
  ASSERT_EQ(layer.Recolour({0x102030, 0, 0}), S_OK);
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  // The clock has not moved since, so these quads are also where the next draw puts the label.
  layer.labels().Quads(now, quads);
  const std::vector<std::uint8_t> pixels = Draw(layer);
  const int x = static_cast<int>((quads[0].left + quads[0].right) / 2);
  const int row = kHeight - 1 - static_cast<int>((quads[0].top + quads[0].bottom) / 2);
  const std::uint8_t* centre = &pixels[(row * kWidth + x) * 4];
  EXPECT_EQ((std::array<int, 4>{centre[0], centre[1], centre[2], centre[3]}), (std::array<int, 4>{0x10, 0x20, 0x30, 255}));
}

TEST_F(KeyInkLayerTest, MissingAtlasFailsTheDraw) {
  // The atlas callback always fails, and its code must come out of DrawOverFrame unchanged once a
  // label needs the atlas.
  KeyInkLayer layer([this] { return now; }, [](KeyInkAtlasPixels&) { return HResultFromWin32(1813); }, kColours);
  Draw(layer);  // no label yet: nothing to build
  TypeA(layer);
  now += 0.1;
  Draw(layer, HResultFromWin32(1813));
}

}  // namespace
