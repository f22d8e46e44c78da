// Presents that show only the changed rectangles leave the window exactly as a whole present
// would: the frame everywhere, and what the present layer draws over it where it draws now.
// The layer draws with GL itself: epoxy's header before Qt's GL headers.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QWindow>

#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/present_layer.h"
#include "platform/gl_window_surface.h"
#include "tests/app/skin_dialog_fixture.h"
#include "tests/app/window_pixels.h"

namespace {

constexpr int kW = 336;
constexpr int kH = 250;

// A solid red rectangle over the frame, moved by the test between presents.
class BoxLayer : public PresentLayer {
 public:
  Int4 box;
  Int4 PrepareOverFrame() override { return box; }
  HRESULT DrawOverFrame(int, int height) override {
    if (box.z <= box.x) return S_OK;
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, height - box.w, box.z - box.x, box.w - box.y);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return S_OK;
  }
  HRESULT Recolour(const KeyInkColors&) override { return S_OK; }
};

Frame SeatedCat(StageLayout& layout) {
  Frame frame{};
  for (Float4& v : frame.nativeShape) v = Float4{1, 1, 1, 1};
  frame.clockInput = Float4{1, 0.016f, 0, 1};
  frame.nativeTailMeta.x = -1;
  frame.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  frame.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  FitStage(frame, kW, kH, layout);
  return frame;
}

class WindowPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    WidgetApplication();
    window_.setFlags(Qt::FramelessWindowHint);
    window_.resize(kW, kH);  // before the GL drawable is made for it
    std::unique_ptr<GlSurface> surface;
    ASSERT_EQ(GlWindowSurface::Create(&window_, false, surface), S_OK);
    window_.show();
    ASSERT_TRUE(PumpUntil([this] { return window_.isExposed(); }));
    ASSERT_EQ(PetRenderer::CreateRenderer(std::move(surface), renderer_), S_OK);
    renderer_->SetPresentLayer(&layer_);
    frame_ = SeatedCat(layout_);
    ASSERT_EQ(renderer_->SetStageLayout(layout_, false), S_OK);
    ASSERT_EQ(renderer_->RenderFrame(frame_, frame_, true, true), S_OK);
    ASSERT_EQ(renderer_->lastPresentRegions(), 0);
  }

  // The frame in the back buffer with the layer's box over it, as the window must show it.
  WindowPixels Expected() {
    std::vector<std::uint8_t> bgra(std::size_t{kW} * kH * 4);
    EXPECT_EQ(renderer_->ReadBackBuffer(bgra.data(), bgra.size()), S_OK);
    WindowPixels pixels{kW, kH, {}};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint8_t* p = &bgra[(std::size_t(y) * kW + x) * 4];
        const bool layer = x >= layer_.box.x && x < layer_.box.z && y >= layer_.box.y && y < layer_.box.w;
        pixels.rgb.push_back(layer ? 0xFF0000u : (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
      }
    return pixels;
  }

  void ExpectWindowShows(const WindowPixels& expected) {
    const std::string id = std::to_string(window_.winId());
    WindowPixels shown;
    PumpUntil([&] { return (shown = ReadWindowPixels(id)) == expected; }, std::chrono::seconds(3));
    ASSERT_EQ(shown.rgb.size(), expected.rgb.size());
    long differing = 0;
    for (std::size_t i = 0; i < shown.rgb.size(); ++i) differing += shown.rgb[i] != expected.rgb[i];
    EXPECT_EQ(differing, 0);
  }

  QWindow window_;
  BoxLayer layer_;
  std::unique_ptr<PetRenderer> renderer_;
  StageLayout layout_;
  Frame frame_;
};

TEST_F(WindowPresent, BlinkFramesShowOnlyTheirBoxesAndTheWindowMatchesTheFrame) {
  Frame previous = frame_;
  for (float lid : {0.4f, 1.0f, 0.2f}) {
    Frame next = previous;
    next.clockInput.z = lid;
    ASSERT_EQ(renderer_->RenderFrame(previous, next, false, true), S_OK);
    ASSERT_TRUE(renderer_->lastFrame().partial);
    EXPECT_EQ(renderer_->lastPresentRegions(), 1) << "the X server's GL offers sub-buffer copies";
    previous = next;
  }
  ExpectWindowShows(Expected());
}

TEST_F(WindowPresent, MovingLayerIsShownWhereItIsAndTakenOffWhereItWas) {
  layer_.box = Int4{10, 20, 60, 50};
  ASSERT_EQ(renderer_->PresentLastFrame(), S_OK);
  EXPECT_EQ(renderer_->lastPresentRegions(), 1);
  ExpectWindowShows(Expected());
  layer_.box = Int4{200, 150, 250, 190};
  ASSERT_EQ(renderer_->PresentLastFrame(), S_OK);
  EXPECT_EQ(renderer_->lastPresentRegions(), 2);
  ExpectWindowShows(Expected());
  layer_.box = Int4{};
  ASSERT_EQ(renderer_->PresentLastFrame(), S_OK);
  ExpectWindowShows(Expected());
}

}  // namespace
