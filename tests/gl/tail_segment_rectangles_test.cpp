// The tail composite drawn in small rectangles, each with only the tail segments that can reach
// it, against a full redraw of the same frame: every rectangle of a grid over the tail, placed off
// the rasteriser's 4 x 4 blocks, with the classic cat and with a skin whose tail markings are
// filtered over whole blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "built_in_skin.h"
#include "pet/behaviour/tail.h"
#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/tail_reach.h"
#include "pet/render/logic/tail_segments.h"
#include "renderer_fixture.h"

namespace {

struct Case {
  const char* name;
  unsigned width, height;
  const char* skin;  // a built-in skin file below skins/, or the classic cat
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TailSegmentRectangles : public ::testing::TestWithParam<Case> {};

std::vector<std::uint8_t> Pixels(PetRenderer& renderer, unsigned width, unsigned height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

long DifferingInside(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, unsigned width,
                     const Int4& r) {
  long differing = 0;
  for (int y = r.y; y < r.w; ++y)
    for (int x = r.x; x < r.z; ++x)
      for (int c = 0; c < 4; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4 + c;
        differing += a[i] != b[i];
      }
  return differing;
}

ChangeBoxes One(const Int4& rect) {
  ChangeBoxes boxes;
  boxes.Add(rect);
  return boxes;
}

TEST_P(TailSegmentRectangles, EachShowTheFullRedrawOfTheFrame) {
  const Case& c = GetParam();
  const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  ASSERT_FALSE(recording.empty());
  std::unique_ptr<PetRenderer> renderer, full;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  ASSERT_EQ(MakeHeadlessRenderer(full), S_OK);
  StageLayout layout;
  Frame base = PoseAt(static_cast<int>(c.width), static_cast<int>(c.height), layout);
  base.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  base.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  for (PetRenderer* r : {renderer.get(), full.get()}) {
    if (c.skin != nullptr) {
      ASSERT_EQ(r->ApplySkinResources(BuiltInSkin(c.skin)), S_OK);
    }
    ASSERT_EQ(r->SetStageLayout(layout, true), S_OK);
  }
  // Two poses of the swaying tail a while apart, and one between them that arms the composite.
  Frame poses[3] = {base, base, base};
  const double times[3] = {2.0, 2.2, 2.9};
  for (int i = 0; i < 3; ++i) TailStep(poses[i], times[i], recording);
  const Frame& drawn = poses[2];
  const Frame& other = poses[0];
  const unsigned w = c.width, h = c.height;
  ASSERT_EQ(renderer->RenderFrame(w, h, other, kRenderPartialAllowed, kChangeAll, false), S_OK);
  ASSERT_EQ(renderer->RenderFrame(w, h, poses[1], kRenderPartialAllowed, kChangeTailOnly, false,
                                  TailChangeBoxes(other, poses[1])),
            S_OK);
  ASSERT_EQ(full->RenderFrame(w, h, drawn, kRenderPartialAllowed, kChangeAll, false), S_OK);
  const std::vector<std::uint8_t> expected = Pixels(*full, w, h);

  const Int4 a = TailRect(drawn), b = TailRect(other);
  const Int4 both{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
  const int segments = static_cast<int>(std::floor(drawn.nativeTailMeta.x)) + 1;
  int cells = 0, fewer = 0, changed = 0;
  // Cells of 13 x 9 pixels from an odd corner, so none is aligned with the blocks.
  for (int y = both.y + 1; y < both.w; y += 9)
    for (int x = both.x + 1; x < both.z; x += 13) {
      const Int4 cell{x, y, std::min(x + 13, both.z), std::min(y + 9, both.w)};
      // The cell shows the other pose first, then this frame drawn in it alone.
      ASSERT_EQ(renderer->RenderFrame(w, h, other, kRenderPartialAllowed, kChangeTailOnly, false, One(both)), S_OK);
      const std::vector<std::uint8_t> before = Pixels(*renderer, w, h);
      ASSERT_EQ(renderer->RenderFrame(w, h, drawn, kRenderPartialAllowed, kChangeTailOnly, false, One(cell)), S_OK);
      ASSERT_TRUE(renderer->lastFrame().composited) << x << ", " << y;
      EXPECT_EQ(DifferingInside(Pixels(*renderer, w, h), expected, w, cell), 0) << "cell at " << x << ", " << y;
      const TailSegments reaching = TailSegmentsReaching(drawn, cell);
      ++cells;
      fewer += reaching.last - reaching.first + 1 < segments;
      changed += DifferingInside(before, expected, w, cell) > 0;
    }
  // Most cells visit fewer segments than are drawn, and many show a change of the tail.
  EXPECT_GT(fewer, cells / 2);
  EXPECT_GT(changed, cells / 8);
}

INSTANTIATE_TEST_SUITE_P(Tails, TailSegmentRectangles,
                         ::testing::Values(Case{"classic_cat", 336, 252, nullptr},
                                           Case{"tail_markings", 504, 378, "bengal/bengal-gold.xml"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
