/*
 * Reads a tiny frame back through ReadPixels, ReadBackBuffer and SaveFramePng, and checks row
 * order, channel order and alpha. The fixture swaps the scene shader for one that writes each
 * pixel's own position as its colour, so a byte tells which pixel it came from. Other tests cover
 * the error results for bad rectangles, short buffers, a renderer that has drawn nothing and an
 * unwritable path, and the arithmetic that turns premultiplied colours into straight ones.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "pet/render/frame_png.h"
#include "platform/gl_png.h"
#include "renderer_fixture.h"

namespace {

// Width and height differ, so swapped axes or a wrong row length show up in the values.
constexpr unsigned kW = 7;
constexpr unsigned kH = 5;

// Column 0: premultiplied red 64 at alpha 128; column 1: colour without coverage; the others
// (x, y, 64, 255) with x, y from the top-left.
const char* const kPatternScene =
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  ivec2 p = ivec2(PixelTopLeft());\n"
    "  if (p.x == 0) fragColor = vec4(64.0, 0.0, 0.0, 128.0) / 255.0;\n"
    "  else if (p.x == 1) fragColor = vec4(10.0, 20.0, 30.0, 0.0) / 255.0;\n"
    "  else fragColor = vec4(float(p.x), float(p.y), 64.0, 255.0) / 255.0;\n"
    "}\n";

// Every test of this fixture starts with the pattern already drawn as the last frame.
class ReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeProbeRenderer(renderer_, {{"204.glsl", kPatternScene}}), S_OK);
    StageLayout layout;
    frame_ = PoseAt(kW, kH, layout);
    // Has to follow PoseAt, which fills the layout.
    layout.layered = 0;  // the quad covers the whole window
    ASSERT_EQ(renderer_->SetStageLayout(layout, false), S_OK);
    ASSERT_EQ(renderer_->RenderFrame(kW, kH, frame_, kRenderOnly, 0, false), S_OK);
  }
  std::unique_ptr<PetRenderer> renderer_;
  Frame frame_;
};

TEST_F(ReadBack, ReadPixelsGivesRowsFromTheBottomInRgbaOrder) {
  std::vector<std::uint8_t> pixels(3 * 2 * 4);
  ASSERT_EQ(renderer_->ReadPixels(2, 1, 3, 2, pixels.data()), S_OK);
  // The first row is the rectangle's bottom one: window row H - 1 - 1 from the top.
  EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 8),
            (std::vector<std::uint8_t>{2, 3, 64, 255, 3, 3, 64, 255}));
  // Each row takes 3 * 4 = 12 bytes, so byte 12 starts the second row, one higher in the window:
  // pixel (2, 2).
  EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + 12, pixels.begin() + 16),
            (std::vector<std::uint8_t>{2, 2, 64, 255}));
}

TEST_F(ReadBack, ReadBackBufferGivesRowsFromTheTopInBgraOrderAndAgreesWithReadPixels) {
  std::vector<std::uint8_t> bgra(kW * kH * 4);
  ASSERT_EQ(renderer_->ReadBackBuffer(bgra.data(), bgra.size()), S_OK);
  std::vector<std::uint8_t> rgba(kW * kH * 4);
  ASSERT_EQ(renderer_->ReadPixels(0, 0, kW, kH, rgba.data()), S_OK);
  // The shader wrote red 3, green 0, blue 64 at this pixel, so BGRA order stores 64, 0, 3.
  EXPECT_EQ(bgra[4 * 3 + 0], 64);  // pixel (3, 0): blue first
  EXPECT_EQ(bgra[4 * 3 + 1], 0);
  EXPECT_EQ(bgra[4 * 3 + 2], 3);
  for (unsigned y = 0; y < kH; ++y)
    for (unsigned x = 0; x < kW; ++x) {
      const std::uint8_t* b = &bgra[(y * kW + x) * 4];
      // Row y from the top is row kH - 1 - y from the bottom: y = 0 pairs with row 4 of
      // ReadPixels.
      const std::uint8_t* r = &rgba[((kH - 1 - y) * kW + x) * 4];
      ASSERT_EQ((std::array<int, 4>{b[2], b[1], b[0], b[3]}), (std::array<int, 4>{r[0], r[1], r[2], r[3]}))
          << x << "," << y;
    }
}

TEST_F(ReadBack, RectanglesOutsideTheFrameAreRejected) {
  struct Case {
    unsigned x, y, width, height;
    HRESULT result;
  };
  // The limits are exact: x = 4 with width 3 ends at 7 and is accepted, x = 5 ends at 8 and is
  // not. Empty rectangles are rejected too.
  const Case cases[] = {
      {0, 0, kW, kH, S_OK},          {kW - 3, kH - 2, 3, 2, S_OK},   {kW - 2, kH - 2, 3, 2, E_INVALIDARG},
      {kW - 3, kH - 1, 3, 2, E_INVALIDARG}, {0, 0, 0, 1, E_INVALIDARG}, {0, 0, 1, 0, E_INVALIDARG},
      {0, 0, kW + 1, 1, E_INVALIDARG},      {0, 0, 1, kH + 1, E_INVALIDARG},
  };
  // Larger than any rectangle in the table needs, so one accepted by mistake would still fit.
  std::vector<std::uint8_t> pixels(kW * (kH + 1) * 4 + 64, 0xEE);
  for (const Case& c : cases) {
    EXPECT_EQ(renderer_->ReadPixels(c.x, c.y, c.width, c.height, pixels.data()), c.result)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
  // A rejected call must leave the caller's memory as it was; x = kW is the first column past the
  // right edge.
  std::vector<std::uint8_t> untouched(16, 0xEE);
  EXPECT_EQ(renderer_->ReadPixels(kW, 0, 1, 1, untouched.data()), E_INVALIDARG);
  EXPECT_EQ(untouched, std::vector<std::uint8_t>(16, 0xEE));

  // One byte less than the frame needs is already an error, not a shortened copy.
  EXPECT_EQ(renderer_->ReadBackBuffer(pixels.data(), kW * kH * 4 - 1), E_INVALIDARG);
  EXPECT_EQ(renderer_->ReadBackBuffer(nullptr, kW * kH * 4), E_INVALIDARG);
}

TEST(ReadBackBeforeAnyFrame, IsRejected) {
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeProbeRenderer(renderer), S_OK);
  std::uint8_t pixel[4];
  EXPECT_EQ(renderer->ReadBackBuffer(pixel, sizeof pixel), E_INVALIDARG);
  EXPECT_EQ(renderer->ReadPixels(0, 0, 1, 1, pixel), E_INVALIDARG);
}

TEST_F(ReadBack, PngHoldsStraightAlphaTopRowFirst) {
  const std::string path = ::testing::TempDir() + "readback_pattern.png";
  ASSERT_EQ(renderer_->SaveFramePng(path), S_OK);
  int width = 0, height = 0;
  std::vector<std::uint8_t> png;
  ASSERT_EQ(ReadPngRgba(path, width, height, png), S_OK);
  std::remove(path.c_str());
  ASSERT_EQ(width, static_cast<int>(kW));
  ASSERT_EQ(height, static_cast<int>(kH));
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &png[(y * kW + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  // Straight red is 64 * 255 / 128 = 127.5, rounded to 128.
  EXPECT_EQ(at(0, 0), (std::array<int, 4>{128, 0, 0, 128}));
  // With alpha 0 there is no colour to recover, so the pattern's 10, 20, 30 become 0.
  EXPECT_EQ(at(1, 2), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(at(5, 0), (std::array<int, 4>{5, 0, 64, 255}));
  EXPECT_EQ(at(6, 4), (std::array<int, 4>{6, 4, 64, 255}));
}

TEST(SaveFramePng, AnUnwritablePathFailsWithTheFileSystemsError) {
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeProbeRenderer(renderer), S_OK);
  StageLayout layout;
  const Frame frame = PoseAt(9, 3, layout);
  // A frame is drawn first so that its absence cannot be the reason for the failure.
  ASSERT_EQ(renderer->RenderFrame(9, 3, frame, kRenderOnly, 0, false), S_OK);
  EXPECT_EQ(renderer->SaveFramePng("/nonexistent-folder/frame.png"), HResultFromErrno(ENOENT));
}

TEST(UnpremultiplyPixel, Table) {
  struct Case {
    std::array<std::uint8_t, 4> in, out;
  };
  // Each colour becomes c * 255 / alpha, rounded and limited to 255: 200 at alpha 100 would be 510
  // and gives 255, 1 at alpha 3 gives 85, and at alpha 254, 127 gives 127.5 and so 128 while 63
  // gives 63.25 and so 63.
  const Case cases[] = {
      {{64, 0, 0, 128}, {128, 0, 0, 128}},   {{255, 255, 255, 255}, {255, 255, 255, 255}},
      {{10, 20, 30, 0}, {0, 0, 0, 0}},       {{200, 0, 0, 100}, {255, 0, 0, 100}},
      {{1, 2, 0, 3}, {85, 170, 0, 3}},       {{127, 63, 1, 254}, {128, 63, 1, 254}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> out{};
    UnpremultiplyPixel(c.in.data(), out.data());
    EXPECT_EQ(out, c.out) << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << "," << int(c.in[3]);
  }
}

}  // namespace
