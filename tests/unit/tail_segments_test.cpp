#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_segments.h"

namespace {

constexpr int kW = 504;
constexpr int kH = 374;

// Eight segment hulls side by side along the stage, 200 stage units apart, over a seated cat.
Frame Spaced() {
  Frame frame{};
  for (Float4& v : frame.nativeShape) v = Float4{1, 1, 1, 1};
  frame.nativeTailMeta.x = 7.5f;
  StageLayout layout;
  FitStage(frame, kW, kH, layout);
  for (int i = 0; i < 8; ++i) {
    const float x = 200.0f + 200.0f * static_cast<float>(i);
    frame.nativeTailHulls[i] = Float4{x, 600, x + 30, 640};
  }
  return frame;
}

float Grow(const Frame& f) { return 26.0f * f.nativeShape[4].x + 5.0f + 3.0f * 0.7f / (1.2f * f.nativeCamera.x); }

// The window pixel column of a stage x.
float PixelX(const Frame& f, float stageX) { return StageToPixel(f, StageToCamera({stageX, 620})).x; }
float PixelY(const Frame& f, float stageY) { return StageToPixel(f, StageToCamera({900, stageY})).y; }

// The painter's hull test at the centre of pixel (x, y), in the shader's arithmetic.
bool PassesHull(const Frame& f, int i, int x, int y) {
  const float k = f.nativeCamera.x, M = Grow(f);
  const float px = (static_cast<float>(x) + 0.5f - 0.5f * f.resolution.x) / k, py = (static_cast<float>(y) + 0.5f - 0.5f * f.resolution.y) / k;
  const float sx = (px + f.nativeCamera.y - 792.0f) / 1.2f + 835.0f, sy = (py + f.nativeCamera.z - 798.0f) / 1.2f + 728.0f;
  const Float4& h = f.nativeTailHulls[i];
  return !(sx < h.x - M || sy < h.y - M || sx > h.z + M || sy > h.w + M);
}

TEST(TailSegments, AreThoseWhoseGrownHullsMeetTheRectangle) {
  const Frame f = Spaced();
  const int top = static_cast<int>(PixelY(f, 610)), bottom = top + 4;
  auto columnOf = [&](float stageX) { return static_cast<int>(std::floor(PixelX(f, stageX))); };
  // The grown hull of segment 3 begins at stage x 800 - M, of segment 2 it ends at 630 + M.
  const int start3 = columnOf(800 - Grow(f)), end2 = columnOf(630 + Grow(f));
  struct Case {
    const char* name;
    Int4 rect;
    float drawn;
    TailSegments expected;
  };
  const Case cases[] = {
      {"inside one hull", {columnOf(805), top, columnOf(825), bottom}, 7.5f, {3, 3}},
      {"over four hulls", {columnOf(420), top, columnOf(1010), bottom}, 7.5f, {1, 4}},
      // the 4 x 4 blocks around the rectangle and the rounding keep a few pixels more
      {"ending just before a grown hull", {start3 - 20, top, start3 - 2, bottom}, 7.5f, {3, 3}},
      {"touching a grown hull's edge", {start3 - 20, top, start3, bottom}, 7.5f, {3, 3}},
      {"far enough from a grown hull", {end2 + 8, top, start3 - 8, bottom}, 7.5f, {0, -1}},
      {"a drawn length cutting the last segments", {columnOf(420), top, columnOf(1610), bottom}, 4.5f, {1, 4}},
      // the painter draws segment i while the drawn length is not below i
      {"a drawn length ending where a segment begins", {columnOf(1000), top, columnOf(1410), bottom}, 4.0f, {4, 4}},
      {"a drawn length ending just before", {columnOf(1000), top, columnOf(1410), bottom}, 3.999f, {0, -1}},
      {"a drawn length short of the rectangle", {columnOf(805), top, columnOf(825), bottom}, 2.9f, {0, -1}},
      {"a negative drawn length", {columnOf(420), top, columnOf(1010), bottom}, -1.0f, {0, -1}},
      {"an empty rectangle", {columnOf(805), top, columnOf(805), bottom}, 7.5f, {0, -1}},
      {"above every hull", {0, 0, kW, static_cast<int>(PixelY(f, 600 - Grow(f))) - 8}, 7.5f, {0, -1}},
  };
  for (const Case& c : cases) {
    Frame g = f;
    g.nativeTailMeta.x = c.drawn;
    EXPECT_EQ(TailSegmentsReaching(g, c.rect), c.expected) << c.name;
  }
  EXPECT_GT(start3 - 8, end2 + 8) << "the grown hulls are apart";
}

TEST(TailSegments, HoldEverySegmentThatAPixelOfTheBlocksAroundTheRectanglePasses) {
  Frame f = Spaced();
  // Overlapping hulls in two rows, one of them turning back, so the rectangles meet runs and gaps.
  for (int i = 0; i < 8; ++i) {
    const float x = 600.0f + 55.0f * static_cast<float>(i % 5), y = i < 5 ? 560.0f : 700.0f - 20.0f * static_cast<float>(i);
    f.nativeTailHulls[i] = Float4{x, y, x + 30 + 7.0f * static_cast<float>(i), y + 25};
  }
  int narrower = 0;
  for (int y0 = 0; y0 < kH; y0 += 7)
    for (int x0 = 0; x0 < kW; x0 += 9) {
      const Int4 rect{x0, y0, x0 + 5 + x0 % 23, y0 + 3 + y0 % 19};
      const TailSegments got = TailSegmentsReaching(f, rect);
      narrower += got.last - got.first < 7;
      for (int i = 0; i < 8; ++i) {
        bool passes = false;
        // every pixel of the 4 x 4 blocks (counted from either corner) the rectangle meets
        for (int y = rect.y - 3; y < rect.w + 3 && !passes; ++y)
          for (int x = rect.x - 3; x < rect.z + 3 && !passes; ++x) passes = PassesHull(f, i, x, y);
        if (passes) {
          EXPECT_TRUE(got.first <= i && i <= got.last) << "segment " << i << " at " << x0 << ", " << y0;
        }
      }
    }
  EXPECT_GT(narrower, 100);
}

TEST(TailSegments, AreAllOfThemWhenAValueIsNotFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Int4 rect{10, 10, 20, 20};
  const TailSegments all{0, 7};
  Frame f = Spaced();
  f.nativeTailMeta.x = nan;
  EXPECT_EQ(TailSegmentsReaching(f, rect), all);
  f = Spaced();
  f.nativeTailHulls[5].z = inf;
  EXPECT_EQ(TailSegmentsReaching(f, rect), all);
  f = Spaced();
  f.nativeShape[4].x = nan;
  EXPECT_EQ(TailSegmentsReaching(f, rect), all);
  f = Spaced();
  f.nativeCamera.x = 0;
  EXPECT_EQ(TailSegmentsReaching(f, rect), all);
}

}  // namespace
