#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "pet/render/logic/stage_layout.h"
#include "platform/gl_png.h"
#include "renderer_fixture.h"


TEST(PetRendererWithProgramShaders, RendersAFrameOfTheCatAndWritesItAsPng) {
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  StageLayout layout;
  Frame frame = PoseAt(336, 250, layout);
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  ASSERT_EQ(renderer->RenderFrame(336, 250, frame, kRenderOnly, 0, false), S_OK);
  EXPECT_EQ(renderer->width(), 336u);

  std::vector<std::uint8_t> pixels(336 * 250 * 4);
  ASSERT_EQ(renderer->ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  int opaque = 0;
  for (size_t i = 3; i < pixels.size(); i += 4) opaque += pixels[i] == 255;
  EXPECT_GT(opaque, 0) << "the cat covers part of the window";

  const std::string path = ::testing::TempDir() + "renderer_smoke.png";
  ASSERT_EQ(renderer->SaveFramePng(path), S_OK);
  int width = 0, height = 0;
  std::vector<std::uint8_t> png;
  ASSERT_EQ(ReadPngRgba(path, width, height, png), S_OK);
  EXPECT_EQ(width, 336);
  EXPECT_EQ(height, 250);
  std::remove(path.c_str());
}
