// Frames shaded only inside their change boxes against a full redraw of the same frame, with the
// real scene shaders: a blink, a blink while the tail moves, a paw striking a key while the head
// turns towards it, a click on the computer mouse.
#include <gtest/gtest.h>

#include <vector>

#include "pet/render/logic/change_boxes.h"
#include "renderer_fixture.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

constexpr unsigned kW = 504;
constexpr unsigned kH = 374;

class PartialBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeHeadlessRenderer(renderer_), S_OK);
    base_ = PoseAt(kW, kH, layout_);
    base_.nativeTailMeta.x = 8;
    for (int k = 0; k < 9; ++k) base_.nativeTailKnots[k] = Float4{1010.0f + 12 * k, 690.0f - 20 * k, 0.6f, -0.8f};
    base_.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
    base_.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
    ASSERT_EQ(renderer_->SetStageLayout(layout_, false), S_OK);
    ASSERT_EQ(renderer_->RenderFrame(base_, base_, true, true), S_OK);
  }

  Pixels BackBuffer() {
    Pixels pixels(std::size_t{kW} * kH * 4);
    EXPECT_EQ(renderer_->ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
    return pixels;
  }

  // Renders `next` after `base_` as the frame loop does, then the same block in full. boxes: how
  // many boxes the partial frame must have been shaded in, -1 for any number.
  void ExpectSameAsFullRedraw(const Frame& next, int boxes) {
    ASSERT_EQ(renderer_->RenderFrame(base_, next, false, true), S_OK);
    const FrameReport report = renderer_->lastFrame();
    EXPECT_TRUE(report.partial);
    if (boxes >= 0) EXPECT_EQ(report.boxCount, boxes);
    const Pixels partial = BackBuffer();
    ASSERT_EQ(renderer_->RenderFrame(kW, kH, next, kRenderAndPresent, 0, false), S_OK);
    const Pixels full = BackBuffer();
    long differing = 0;
    for (std::size_t i = 0; i < full.size(); ++i) differing += partial[i] != full[i];
    EXPECT_EQ(differing, 0);
  }

  Frame Striking(float column, float row, float down, float dip) const {
    Frame f = base_;
    StrikeKey(f, column, row, down, dip);
    return f;
  }

  Frame Blinking(float lid) const {
    Frame f = base_;
    f.clockInput.z = lid;
    return f;
  }

  std::unique_ptr<PetRenderer> renderer_;
  StageLayout layout_;
  Frame base_;
};

TEST_F(PartialBoxes, BlinkShadesOnlyTheEyes) {
  const Frame next = Blinking(0.7f);
  ExpectSameAsFullRedraw(next, 1);
  const Int4 eyes = renderer_->lastFrame().dirty;
  const Int4 head{layout_.rects[kRectHead].x, layout_.rects[kRectHead].y,
                  layout_.rects[kRectHead].x + layout_.rects[kRectHead].width,
                  layout_.rects[kRectHead].y + layout_.rects[kRectHead].height};
  const long long eyesArea = static_cast<long long>(eyes.z - eyes.x) * (eyes.w - eyes.y);
  const long long headArea = static_cast<long long>(head.z - head.x) * (head.w - head.y);
  EXPECT_LT(eyesArea * 3, headArea);
}

TEST_F(PartialBoxes, BlinkWithTheTailMovingShadesTwoBoxes) {
  Frame next = Blinking(1.0f);
  for (int k = 4; k < 9; ++k) next.nativeTailKnots[k].x += 9;
  ExpectSameAsFullRedraw(next, 2);
}

TEST_F(PartialBoxes, StrikingAKeyShadesThePawTheKeyAndTheTurningHead) {
  const Frame lifted = Striking(10.5f, 2.5f, 0, 0);
  ASSERT_EQ(renderer_->RenderFrame(base_, lifted, true, true), S_OK);
  base_ = lifted;
  const Frame struck = Striking(10.5f, 2.5f, 24, 0.15f);
  ExpectSameAsFullRedraw(struck, -1);
}

TEST_F(PartialBoxes, AClickShadesTheComputerMouseAndThePawOnIt) {
  Frame onMouse = base_;
  onMouse.feedback[kSlotMousePaw].w = 1;  // the right paw rests on the mouse
  ASSERT_EQ(renderer_->RenderFrame(base_, onMouse, true, true), S_OK);
  base_ = onMouse;
  Frame click = onMouse;
  click.feedback[kSlotMouseButtons].x = 1;
  ExpectSameAsFullRedraw(click, -1);
}

}  // namespace
