// Frames where the tail moves are shaded and presented in a few rectangles around what the tail's
// old and new pose can reach, not in the tail's one bounding rectangle. Here a renderer drawing
// runs of such frames as the frame loop does (previous and current block, nothing else in between,
// so a pixel left out wrongly stays wrong) is compared after every frame, byte for byte, with a
// renderer drawing the same frames in the tail's bounding rectangle and with one drawing each frame
// in full, also while it blinks (the eyes' box and the tail's rectangles):
// the recorded sway at the tail's own pacing and at faster steps, and a wider and faster sway with
// a tail growing and shrinking (the recording with its knots' moves magnified), over the body and
// the ground shadow, for the default shape, a long thick and a short thin tail, skins with coat
// panels and tail markings, at two window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "built_in_skin.h"
#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_reach.h"
#include "renderer_fixture.h"

namespace {

// The recording with each knot's move from its first position magnified `factor` times and, when
// `growing`, the drawn length swinging between 5 and 8 segments.
TailRecording Magnified(TailRecording recording, float factor, bool growing) {
  const TailRecord first = recording.front();
  for (TailRecord& record : recording) {
    for (int k = 0; k < kTailKnotCount; ++k)
      for (int axis = 0; axis < 2; ++axis) {
        const float moved =
            first.knots[k][axis] + factor * static_cast<float>(record.knots[k][axis] - first.knots[k][axis]);
        record.knots[k][axis] = static_cast<std::int16_t>(std::clamp(moved, -32768.0f, 32767.0f));
      }
    record.motion *= factor;
    if (growing) record.drawnLength = static_cast<std::int16_t>(2048 * (6.5 + 1.5 * std::sin(0.02 * record.time)));
  }
  return recording;
}

struct Case {
  const char* name;
  unsigned width, height;
  float tailLength, tailThickness;  // shape values / 1000
  const char* skin;                 // a built-in skin file below skins/, or the classic cat
  double start, step;               // tail time of the first frame; seconds between frames, 0: the tail's pacing
  int frames;
  bool againstFull;     // also compared with full redraws
  float magnified = 1;  // the knots' moves, and the drawn length swinging when not 1
  bool blinks = false;  // the lids close and open every 12 frames (then against full redraws)
  bool several = true;  // some frames are drawn in more than one rectangle
};

// The lids of frame n in a run that blinks.
float Lids(int n) {
  constexpr float kLids[12] = {0, 0, 0, 0, 0, 0, 0.3f, 0.7f, 1, 1, 0.5f, 0};
  return kLids[n % 12];
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TailChangeRectangles : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    recording_ = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
    ASSERT_FALSE(recording_.empty());
    const Case& c = GetParam();
    if (c.magnified != 1) recording_ = Magnified(recording_, c.magnified, true);
    ASSERT_EQ(MakeHeadlessRenderer(regions_), S_OK);
    ASSERT_EQ(MakeHeadlessRenderer(bounding_), S_OK);
    ASSERT_EQ(MakeHeadlessRenderer(full_), S_OK);
    base_ = PoseAt(static_cast<int>(c.width), static_cast<int>(c.height), layout_);
    base_.nativeShape[3].w = c.tailLength;
    base_.nativeShape[4].x = c.tailThickness;
    base_.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
    base_.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
    const bool defaultShape = c.tailLength == 1.0f && c.tailThickness == 1.0f;
    for (PetRenderer* renderer : {regions_.get(), bounding_.get(), full_.get()}) {
      if (c.skin != nullptr) ASSERT_EQ(renderer->ApplySkinResources(BuiltInSkin(c.skin)), S_OK);
      ASSERT_EQ(renderer->SetStageLayout(layout_, defaultShape), S_OK);
    }
  }

  TailRecording recording_;
  std::unique_ptr<PetRenderer> regions_, bounding_, full_;
  StageLayout layout_;
  Frame base_;
};

std::vector<std::uint8_t> Pixels(PetRenderer& renderer, unsigned width, unsigned height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

long Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  long differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

long long AreaOf(const Int4& r) { return static_cast<long long>(r.z - r.x) * (r.w - r.y); }

TEST_P(TailChangeRectangles, GiveTheFramesOfTheBoundingRectangleAndFullRedraws) {
  const Case& c = GetParam();
  Frame previous = base_, current = base_;
  double t = c.start;
  double next = TailStep(current, t, recording_);
  int tailFrames = 0, composited = 0, several = 0, smaller = 0, blinksComposited = 0;
  for (int n = 0; n < c.frames; ++n) {
    const int changeClass = n == 0 ? kChangeAll : ClassifyFrameChange(previous, current);
    ASSERT_EQ(regions_->RenderFrame(previous, current, n == 0, true), S_OK);
    // An unchanged frame is not drawn again, as in the frame loop.
    if (changeClass != kChangeNothing)
      ASSERT_EQ(bounding_->RenderFrame(c.width, c.height, current, kRenderAndPresent, changeClass, false), S_OK);
    if (c.againstFull) ASSERT_EQ(full_->RenderFrame(previous, current, true, true), S_OK);
    const FrameReport& report = regions_->lastFrame();
    if (changeClass == kChangeTailOnly) {
      ++tailFrames;
      ASSERT_TRUE(report.partial) << "frame " << n;
      composited += report.composited;
      several += report.boxCount > 1;
      const ChangeBoxes boxes = TailChangeBoxes(previous, current);
      smaller += boxes.Area() < AreaOf(TailRect(current));
    } else if (n > 0 && previous.clockInput.z != current.clockInput.z) {
      // the eyes' box and the tail's rectangles
      ASSERT_TRUE(report.partial) << "frame " << n;
      blinksComposited += report.composited;
    }
    const std::vector<std::uint8_t> drawn = Pixels(*regions_, c.width, c.height);
    ASSERT_EQ(Differing(drawn, Pixels(*bounding_, c.width, c.height)), 0) << "frame " << n << " at tail time " << t;
    if (c.againstFull)
      ASSERT_EQ(Differing(drawn, Pixels(*full_, c.width, c.height)), 0) << "frame " << n << " at tail time " << t;
    previous = current;
    t = c.step > 0 ? t + c.step : next;
    next = TailStep(current, t, recording_);
    current.clockInput.z = c.blinks ? Lids(n + 1) : 0.0f;
  }
  // The run went through the composite, in rectangles smaller than the bounding one.
  EXPECT_GE(tailFrames, c.frames / 2);
  EXPECT_GT(composited, tailFrames / 2);
  if (c.several) EXPECT_GT(several, 0);
  EXPECT_GT(smaller, tailFrames / 2);
  if (c.blinks) EXPECT_GT(blinksComposited, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, TailChangeRectangles,
    ::testing::Values(
        Case{"default_shape_tail_pacing", 336, 252, 1.0f, 1.0f, nullptr, 0.0, 0.0, 40, true},
        Case{"default_shape_large_window_fast", 504, 378, 1.0f, 1.0f, nullptr, 3.0, 0.2, 24, false},
        Case{"long_thick_tail_fast_blinking", 336, 252, 1.18f, 1.32f, nullptr, 7.0, 1.5, 24, true, 1, true},
        Case{"short_thin_tail_tail_pacing", 504, 378, 0.76f, 0.72f, nullptr, 11.0, 0.0, 30, true, 1, false, false},
        Case{"coat_panels_long_thick_tail", 336, 252, 1.18f, 1.32f, "siamese/siamese-seal.xml", 17.0, 0.1, 24, true},
        Case{"tail_markings", 504, 378, 1.0f, 1.0f, "bengal/bengal-gold.xml", 23.0, 0.0, 30, true},
        Case{"wide_sway_growing_blinking", 336, 252, 1.0f, 1.0f, nullptr, 5.0, 0.0, 40, true, 6, true, false},
        Case{"wide_fast_sway_long_thick_tail", 504, 378, 1.18f, 1.32f, nullptr, 29.0, 0.5, 30, true, 20},
        Case{"wide_sway_tail_markings_blinking", 336, 252, 1.0f, 1.0f, "bengal/bengal-gold.xml", 41.0, 0.0, 30, true, 6, true,
             false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
