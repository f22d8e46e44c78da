/*
 * Checks how marked blocks of 4 x 4 pixels become a short list of change rectangles, first for
 * plain boxes and discs, then for a moving tail. A BlockMask collects marks from MarkBox, MarkDisc
 * or MarkTailReach, and Cover turns them into at most the allowed number of rectangles;
 * TailChangeBoxes is then held against the same tail marks block by block. Rectangles are
 * half-open: x and y lie inside, z and w just outside. The random tests use fixed seeds, so a
 * failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "pet/render/logic/block_cover.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_reach.h"

namespace {

// The cast widens the first factor, so the product is computed in 64 bits.
long long Area(const Int4& r) { return static_cast<long long>(r.z - r.x) * (r.w - r.y); }

// Half-open test: for {0, 0, 4, 2} the pixel (3, 1) is covered, (4, 1) and (3, 2) are not.
bool Covered(const ChangeBoxes& boxes, int x, int y) {
  for (int i = 0; i < boxes.count; ++i) {
    const Int4& b = boxes.boxes[i];
    if (x >= b.x && x < b.z && y >= b.y && y < b.w) return true;
  }
  return false;
}

// Inside the frame, not overlapping, at most `limit`.
void ExpectWellFormed(const ChangeBoxes& boxes, int width, int height, int limit) {
  EXPECT_LE(boxes.count, limit);
  for (int i = 0; i < boxes.count; ++i) {
    const Int4& a = boxes.boxes[i];
    // The strict comparisons also refuse an empty rectangle, so Cover must leave out what holds no
    // pixel.
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.z <= width && a.w <= height && a.x < a.z && a.y < a.w);
    for (int j = i + 1; j < boxes.count; ++j) {
      const Int4& b = boxes.boxes[j];
      // Two rectangles that share only an edge pass: with a.z equal to b.x, b.x < a.z is false.
      EXPECT_FALSE(a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w)
          << "rectangles " << i << " and " << j << " overlap";
    }
  }
}

// "one box" traced: x 5..13 widens to the columns 4..16, and y 6..15 meets the rows starting at 6,
// 10 and 14, giving 6..18. In "close" the joint rectangle takes in a gap of only 4 x 8 = 32
// pixels, while the far corners stay apart until the limit of 1 forces the whole frame.
TEST(BlockMask, CoversBoxesWithWholeBlocksCountedFromTheBottom) {
  struct Case {
    const char* name;
    std::vector<Int4> boxes;
    int limit;
    std::vector<Int4> expected;
  };
  // 40 x 30: block rows from the bottom start at y 30, 26, ..., 2 (the top row is 2 high).
  const Case cases[] = {
      {"one box", {{5, 6, 13, 15}}, 4, {{4, 6, 16, 18}}},
      {"top row and right edge", {{37, 0, 40, 1}}, 4, {{36, 0, 40, 2}}},
      {"far apart: two rectangles", {{0, 0, 4, 2}, {36, 26, 40, 30}}, 4, {{0, 0, 4, 2}, {36, 26, 40, 30}}},
      {"far apart, one allowed", {{0, 0, 4, 2}, {36, 26, 40, 30}}, 1, {{0, 0, 40, 30}}},
      {"close: cheaper as one", {{0, 2, 8, 10}, {12, 2, 20, 10}}, 4, {{0, 2, 20, 10}}},
      {"nothing", {}, 4, {}},
  };
  for (const Case& c : cases) {
    BlockMask mask(40, 30, Int4{0, 0, 40, 30});
    for (const Int4& box : c.boxes) mask.MarkBox(box);
    const ChangeBoxes cover = mask.Cover(c.limit);
    ASSERT_EQ(cover.count, static_cast<int>(c.expected.size())) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      bool found = false;
      // The order of the rectangles is left open, so each expected one is searched for among all.
      for (int k = 0; k < cover.count; ++k) found = found || cover.boxes[k] == c.expected[i];
      EXPECT_TRUE(found) << c.name << ": rectangle " << i;
    }
  }
}

// Every block within the radius of the centre (and meeting the clip box) is marked, no other.
TEST(BlockMask, MarksTheBlocksADiscMeets) {
  // Neither side is a multiple of 4: the last column is 88..90 and the top row, which starts at
  // -2, is cut to 0..2.
  constexpr int kW = 90, kH = 70;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> where(-10.0f, 100.0f), size(0.0f, 25.0f);
  for (int n = 0; n < 200; ++n) {
    const float x = where(random), y = where(random), radius = size(random);
    // Each third disc gets a smaller clip box. Its edges lie on block borders (x 20 and 60, y 10
    // and 50), so no block is cut by it.
    const Int4 clip = n % 3 == 0 ? Int4{20, 10, 60, 50} : Int4{0, 0, kW, kH};
    BlockMask disc(kW, kH, Int4{0, 0, kW, kH});
    disc.MarkDisc(x, y, radius, clip);
    for (int top = kH - 4; top > -4; top -= 4)
      for (int left = 0; left < kW; left += 4) {
        // dx and dy below are the distances from the centre to the nearest point of the block, 0
        // when the centre lies within its span. For x = 10 and left = 16, dx is 6; with dy = 0 a
        // radius of 5 misses the block and one of 6 touches it.
        const Int4 block{left, std::max(top, 0), std::min(left + 4, kW), top + 4};
        // the top row's block reaches above the frame
        const float dx = std::max({left - x, 0.0f, x - (left + 4)}), dy = std::max({top - y, 0.0f, y - (top + 4)});
        const bool meetsClip = block.x < clip.z && clip.x < block.z && block.y < clip.w && clip.y < block.w;
        const bool near = dx * dx + dy * dy <= radius * radius;
        // A mask whose region is this one block answers for it alone: Cover(1) counts 1 if the
        // block is marked and 0 if not.
        BlockMask one(kW, kH, block);
        one.MarkDisc(x, y, radius, clip);
        // near the disc's edge either way is sound: only a block clearly outside must stay unmarked
        const float far = std::hypot(dx, dy) - radius;
        if (near && meetsClip) EXPECT_EQ(one.Cover(1).count, 1) << "disc " << n << " block " << left << "," << top;
        if (!meetsClip || far > 0.01f)
          EXPECT_EQ(one.Cover(1).count, 0) << "disc " << n << " block " << left << "," << top;
      }
  }
}

TEST(BlockMask, CoverHoldsEveryMarkedPixelInFewRectanglesThatDoNotOverlap) {
  constexpr int kW = 130, kH = 98;
  std::mt19937 random(11);
  // x0 may equal kW and a quarter of a small draw may be 0, so some boxes are empty. They hold no
  // pixel and ask nothing of the cover.
  std::uniform_int_distribution<int> x(0, kW), y(0, kH), count(1, 12);
  for (int n = 0; n < 100; ++n) {
    BlockMask mask(kW, kH, Int4{0, 0, kW, kH});
    std::vector<Int4> boxes;
    for (int k = count(random); k > 0; --k) {
      const int x0 = x(random), y0 = y(random);
      boxes.push_back(Int4{x0, y0, std::min(x0 + x(random) / 4, kW), std::min(y0 + y(random) / 4, kH)});
      mask.MarkBox(boxes.back());
    }
    // One mask is covered again for each limit, so Cover must leave the marks as they were.
    for (int limit = 1; limit <= kMaxChangeBoxes; ++limit) {
      const ChangeBoxes cover = mask.Cover(limit);
      ExpectWellFormed(cover, kW, kH, limit);
      for (const Int4& b : boxes)
        for (int py = b.y; py < b.w; ++py)
          for (int px = b.x; px < b.z; ++px) ASSERT_TRUE(Covered(cover, px, py)) << "set " << n << " limit " << limit;
    }
  }
}

// A seated cat's tail at rest and moved; the rectangles lie in the tail's bounding rectangle.
struct TailScene {
  Frame previous{}, current{};
  TailScene() {
    for (Float4& v : previous.nativeShape) v = Float4{1, 1, 1, 1};
    StageLayout layout;
    FitStage(previous, 336, 252, layout);
    // A negative value here means that no tail is drawn; the test of the hidden tail sets -1.
    previous.nativeTailMeta.x = 6.5f;
    for (int k = 0; k < 9; ++k) previous.nativeTailKnots[k] = Float4{835.0f + 45 * k, 690.0f - 8 * k, 1, -0.15f};
    for (int i = 0; i < 8; ++i) {
      const Float4 &a = previous.nativeTailKnots[i], &b = previous.nativeTailKnots[i + 1];
      // the control points lie 1/3 of a half bone along the tangents, inside these
      previous.nativeTailHulls[i] =
          Float4{std::min(a.x, b.x), std::min(a.y, b.y) - 10, std::max(a.x, b.x), std::max(a.y, b.y) + 10};
    }
    // The bounds end at hull 6, not at the last hull. They come to x 835..1150 and y 624..700: 690
    // + 10 below the first knot, 634 - 10 above knot 7.
    const Float4 &first = previous.nativeTailHulls[0], &last = previous.nativeTailHulls[6];
    previous.nativeTailBounds = Float4{first.x, last.y, last.z, first.w};
    previous.nativeTailDirty = previous.nativeTailBounds;
    current = previous;
    // Only the knots from the fourth on move, by 3 downwards. The hulls stay as copied, and their
    // margin of 10 still holds the moved knots. The dirty rectangle grows by the same 3 to hold
    // both poses.
    for (int k = 3; k < 9; ++k) current.nativeTailKnots[k].y += 3;
    current.nativeTailDirty = Float4{first.x, last.y, last.z, first.w + 3};
  }
};

TEST(TailChangeBoxes, HoldEveryBlockTheTailReachesAndStayInsideItsRectangle) {
  TailScene s;
  const ChangeBoxes boxes = TailChangeBoxes(s.previous, s.current);
  const Int4 rect = TailRect(s.current);
  ExpectWellFormed(boxes, 336, 252, kMaxChangeBoxes);
  ASSERT_GT(boxes.count, 0);
  EXPECT_LT(boxes.Area(), Area(rect));
  const Int4 all = boxes.Union();
  EXPECT_TRUE(all.x >= rect.x && all.y >= rect.y && all.z <= rect.z && all.w <= rect.w);
  // Block by block: every one either pose reaches lies in the rectangles; a straight tail seen
  // from the side reaches far less than its rectangle, which is mostly above and below it.
  long long reached = 0;
  // 252 and 336 are multiples of 4, so the blocks tile the frame and each one reached adds a full
  // 16 pixels.
  for (int bottom = 252; bottom > 0; bottom -= 4)
    for (int left = 0; left < 336; left += 4) {
      BlockMask block(336, 252, Int4{left, bottom - 4, left + 4, bottom});
      MarkTailReach(s.previous, block);
      MarkTailReach(s.current, block);
      if (block.Cover(1).count == 0) continue;
      reached += 16;
      for (int y = bottom - 4; y < bottom; ++y)
        for (int x = left; x < left + 4; ++x)
          if (x >= rect.x && x < rect.z && y >= rect.y && y < rect.w)
            ASSERT_TRUE(Covered(boxes, x, y)) << x << "," << y;
    }
  // In whole numbers: the blocks reached must add up to less than 60 % of the rectangle.
  EXPECT_LT(reached * 10, Area(rect) * 6);
}

TEST(TailChangeBoxes, NoneWithoutADrawnTailAndTheWholeRectangleForValuesThatAreNotFinite) {
  TailScene s;
  Frame hidden = s.previous;
  hidden.nativeTailMeta.x = -1;
  EXPECT_EQ(TailChangeBoxes(hidden, hidden).count, 0);
  // the tail appearing reaches as far as the new pose alone
  EXPECT_EQ(TailChangeBoxes(hidden, s.current).Area(), TailChangeBoxes(s.current, s.current).Area());

  Frame broken = s.current;
  // One knot is spoilt while the dirty rectangle stays finite, so there is still a rectangle to
  // fall back on.
  broken.nativeTailKnots[4].x = std::numeric_limits<float>::quiet_NaN();
  const ChangeBoxes boxes = TailChangeBoxes(s.previous, broken);
  const Int4 rect = TailRect(broken);
  for (int y = rect.y; y < rect.w; ++y)
    for (int x = rect.x; x < rect.z; ++x) ASSERT_TRUE(Covered(boxes, x, y)) << x << "," << y;
}

}  // namespace
