// Frames shaded only inside their change boxes against a full redraw of the same frame, with the
// real scene shaders: a blink, a blink while the tail moves, whole blinks of eyes of every kind,
// size and spacing, a paw striking a key while the head turns towards it, a click on the computer
// mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pet/behaviour/tail.h"
#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/tail_reach.h"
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
    FitTailHulls(base_);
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
  ExpectSameAsFullRedraw(next, 2);  // one box per eye
  const Int4 eyes = renderer_->lastFrame().dirty;
  const Int4 head{layout_.rects[kRectHead].x, layout_.rects[kRectHead].y,
                  layout_.rects[kRectHead].x + layout_.rects[kRectHead].width,
                  layout_.rects[kRectHead].y + layout_.rects[kRectHead].height};
  const long long eyesArea = static_cast<long long>(eyes.z - eyes.x) * (eyes.w - eyes.y);
  const long long headArea = static_cast<long long>(head.z - head.x) * (head.w - head.y);
  EXPECT_LT(eyesArea * 3, headArea);
}

TEST_F(PartialBoxes, BlinkWithTheTailMovingShadesTheEyesAndTheTailsRectangles) {
  Frame next = Blinking(1.0f);
  for (int k = 4; k < 9; ++k) next.nativeTailKnots[k].x += 9;
  FitTailHulls(next);
  const ChangeBoxes tail = TailChangeBoxes(base_, next);
  ASSERT_GT(tail.count, 0);
  ExpectSameAsFullRedraw(next, 2 + tail.count);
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

// Whole blinks, each frame shaded only in the eyes' box, against full redraws: the box must hold
// every pixel the lids change for round and almond eyes with and without lashes, the smallest and
// largest eyes at either spacing, small and large heads, in two window sizes, and with the lids
// relaxed (no paw on the mouse) or wide open.
TEST(EyeBoxes, HoldEveryPixelAWholeBlinkChanges) {
  struct Case {
    const char* name;
    unsigned width, height;
    std::function<void(Frame&)> shape;
  };
  const auto eyes = [](float size, float spacing) {
    return [=](Frame& f) {
      f.nativeShape[1].x = size;
      f.nativeShape[1].z = spacing;
    };
  };
  const auto roundWithoutLashes = [](Frame& f) {
    f.nativeShape[4].z = 0;  // round, not almond
    f.nativeShape[4].w = 0;  // round pupils
    f.nativeShape[5].x = 0;  // no lashes
  };
  const Case cases[] = {
      {"almond eyes with lashes", 504, 374, [](Frame&) {}},
      {"round eyes without lashes", 504, 374, roundWithoutLashes},
      {"largest eyes far apart", 504, 374, eyes(1.12f, 0.4f)},
      {"largest eyes close together", 504, 374, eyes(1.12f, 0.24f)},
      {"smallest round eyes close together", 504, 374,
       [&](Frame& f) {
         eyes(0.88f, 0.24f)(f);
         roundWithoutLashes(f);
       }},
      {"large head", 504, 374, [](Frame& f) { f.nativeShape[0].x = 1.25f; }},
      {"small head, small window", 336, 252, [](Frame& f) { f.nativeShape[0].x = 0.75f; }},
      {"largest eyes, small window", 336, 252, eyes(1.12f, 0.4f)},
  };
  const float lids[] = {0.2f, 0.45f, 0.7f, 0.95f, 1.0f, 0.8f, 0.55f, 0.3f, 0.0f};
  std::unique_ptr<PetRenderer> renderer, full;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  ASSERT_EQ(MakeHeadlessRenderer(full), S_OK);
  for (const Case& c : cases) {
    for (const bool pawOnMouse : {false, true}) {
      const std::string name = std::string(c.name) + (pawOnMouse ? ", paw on the mouse" : "");
      StageLayout layout;
      Frame previous = PoseAt(static_cast<int>(c.width), static_cast<int>(c.height), layout);
      c.shape(previous);
      previous.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
      previous.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
      if (pawOnMouse) previous.feedback[kSlotMousePaw].w = 1;  // attention: the lids open wide
      ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
      ASSERT_EQ(full->SetStageLayout(layout, false), S_OK);
      ASSERT_EQ(renderer->RenderFrame(previous, previous, true, true), S_OK) << name;
      for (const float lid : lids) {
        Frame current = previous;
        current.clockInput.z = lid;
        ASSERT_EQ(renderer->RenderFrame(previous, current, false, true), S_OK) << name;
        const FrameReport& report = renderer->lastFrame();
        EXPECT_TRUE(report.partial && report.boxCount <= 2 && report.dirty == EyesBox(current)) << name << ", lid " << lid;
        ASSERT_EQ(full->RenderFrame(c.width, c.height, current, kRenderAndPresent, 0, false), S_OK) << name;
        Pixels partial(std::size_t{c.width} * c.height * 4), whole(partial.size());
        ASSERT_EQ(renderer->ReadBackBuffer(partial.data(), partial.size()), S_OK);
        ASSERT_EQ(full->ReadBackBuffer(whole.data(), whole.size()), S_OK);
        long differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differing += partial[i] != whole[i];
        EXPECT_EQ(differing, 0) << name << ", lid " << lid;
        previous = current;
      }
    }
  }
}

}  // namespace

