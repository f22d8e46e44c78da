// The rectangles a frame without layers is shaded in: disjoint, on the rasteriser's 4 x 4 blocks,
// covering exactly the blocks the elements' boxes touch, each with exactly the elements whose boxes
// touch each of its blocks.
// Which boxes the elements get is proved against the pixels in tests/gl/shade_regions_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pet/render/logic/element_bounds.h"
#include "pet/render/logic/shade_regions.h"
#include "pet/render/logic/stage_layout.h"

namespace {

struct BoxSet {
  const char* name;
  int width, height;
  std::vector<ElementBox> boxes;
};

void PrintTo(const BoxSet& set, std::ostream* out) { *out << set.name; }

bool Contains(const Int4& r, int x, int y) { return x >= r.x && x < r.z && y >= r.y && y < r.w; }

// The 4 x 4 block of a pixel, rows counted from the bottom.
bool BlockMeets(const Int4& box, int x, int y, int height) {
  const int bx = x / 4 * 4, by = (height - 1 - y) / 4 * 4;  // block's left column, bottom row from below
  const int top = height - (by + 4), bottom = height - by;  // the block's rows, top-left origin
  return box.x < bx + 4 && bx < box.z && box.y < bottom && top < box.w;
}

class ShadeRegionsOfBoxes : public ::testing::TestWithParam<BoxSet> {};

TEST_P(ShadeRegionsOfBoxes, CoverTheBoxesBlocksOnceWithTheElementsThatMeetThem) {
  const BoxSet& set = GetParam();
  const std::vector<ShadeRegion> regions = ShadeRegionsOf(set.boxes, set.width, set.height);
  for (int y = 0; y < set.height; ++y)
    for (int x = 0; x < set.width; ++x) {
      ElementMask meeting = 0;
      for (const ElementBox& b : set.boxes)
        if (BlockMeets(b.box, x, y, set.height)) meeting |= ElementBit(b.element);
      int covering = 0;
      ElementMask elements = 0;
      for (const ShadeRegion& r : regions)
        if (Contains(r.box, x, y)) ++covering, elements = r.elements;
      ASSERT_EQ(covering, meeting != 0 ? 1 : 0) << "pixel " << x << ", " << y;
      if (covering == 1) {
        ASSERT_EQ(elements, meeting) << "pixel " << x << ", " << y;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ShadeRegionsOfBoxes,
    ::testing::Values(
        BoxSet{"none", 64, 64, {}},
        BoxSet{"one_box_off_the_block_grid", 50, 37, {{{3, 5, 21, 30}, kElementHead}}},
        BoxSet{"overlapping", 64, 61, {{{2, 2, 30, 40}, kElementHead}, {{20, 30, 60, 58}, kElementBody}}},
        BoxSet{"side_by_side_apart", 80, 40, {{{0, 0, 20, 40}, kElementMouse}, {{40, 8, 80, 30}, kElementKeyboard}}},
        BoxSet{"nested", 48, 48, {{{0, 0, 48, 48}, kElementHead}, {{13, 17, 22, 29}, kElementRuff}}},
        BoxSet{"touching_at_a_block_edge", 64, 64, {{{0, 0, 32, 32}, kElementTail}, {{32, 0, 64, 30}, kElementPaws}}},
        BoxSet{"staircase",
               70,
               71,
               {{{0, 0, 20, 20}, kElementGroundShadow},
                {{9, 11, 33, 35}, kElementTail},
                {{25, 27, 47, 49}, kElementHindLegs},
                {{40, 43, 66, 69}, kElementPaws},
                {{5, 50, 15, 71}, kElementMouse}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame as the editor's whole-cat camera draws it.
Frame WholeCat(int side) {
  Frame frame{};
  for (Float4& v : frame.nativeShape) v = Float4{1, 1, 1, 1};
  frame.nativeShape[4] = Float4{1, 0, 0, 0};
  frame.nativeShape[5] = Float4{};
  frame.nativeTailMeta.x = -1;
  frame.nativeCamera.w = 1;
  StageLayout layout;
  FitStage(frame, side, side, layout);
  return frame;
}

int BoxesOf(const std::vector<ElementBox>& boxes, SceneElement element) {
  int count = 0;
  for (const ElementBox& b : boxes) count += b.element == element;
  return count;
}

TEST(ElementBoxes, FollowWhatTheFrameDraws) {
  Frame frame = WholeCat(384);
  std::vector<ElementBox> boxes = ElementBoxesOf(frame);
  EXPECT_EQ(BoxesOf(boxes, kElementTail), 0) << "no tail is drawn";
  EXPECT_EQ(BoxesOf(boxes, kElementRuff), 0) << "short hair";
  EXPECT_EQ(BoxesOf(boxes, kElementPaws), 2) << "both paws on the keys, no shadow";
  EXPECT_EQ(BoxesOf(boxes, kElementHindLegs), 2);
  for (SceneElement element : {kElementGroundShadow, kElementBody, kElementKeyboard, kElementMouse, kElementHead})
    EXPECT_EQ(BoxesOf(boxes, element), 1) << element;

  frame.nativeTailMeta.x = 8;
  frame.nativeTailBounds = Float4{1000, 500, 1130, 700};
  frame.nativeShape[4].y = 1;  // long hair
  frame.handData[0] = Float4{700, 700, 0, 1};  // the left paw raised over the keys
  frame.handData[2] = Float4{700, 760, 0, 0};
  boxes = ElementBoxesOf(frame);
  EXPECT_EQ(BoxesOf(boxes, kElementTail), 1);
  EXPECT_EQ(BoxesOf(boxes, kElementRuff), 1);
  EXPECT_EQ(BoxesOf(boxes, kElementPaws), 3) << "and the raised paw's shadow";
  for (const ElementBox& b : boxes) {
    EXPECT_TRUE(b.box.x >= 0 && b.box.y >= 0 && b.box.z <= 384 && b.box.w <= 384) << b.element;
    EXPECT_TRUE(b.box.x < b.box.z && b.box.y < b.box.w) << b.element;
  }
}

// A value that is not finite leaves no bound to compute: every element may paint anywhere.
TEST(ElementBoxes, AValueThatIsNotFiniteGivesTheWholeWindow) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    for (Float4 Frame::*member : {&Frame::keyFocus, &Frame::nativeTailBounds}) {
      Frame frame = WholeCat(384);
      (frame.*member).x = bad;
      const std::vector<ElementBox> boxes = ElementBoxesOf(frame);
      EXPECT_EQ(static_cast<int>(boxes.size()), kSceneElementCount) << bad;
      for (const ElementBox& b : boxes) EXPECT_EQ(b.box, (Int4{0, 0, 384, 384})) << bad << " " << b.element;
    }
    Frame frame = WholeCat(384);
    frame.handData[4].x = bad;
    EXPECT_EQ(static_cast<int>(ElementBoxesOf(frame).size()), kSceneElementCount) << bad;
  }
}

}  // namespace
