/*
 * Checks how the stage is fitted into a window: the camera, the five layer rectangles, and the
 * pixel positions derived from them. The tests build a Frame holding a packed shape and a camera
 * mode, let FitStage fill in the resolution and camera, and then compare the results or pass the
 * same frame to StageToPixel, TailRect or PawBandTop. Those helpers take no window size, so
 * FitStage has to run on the frame first.
 */
#include "pet/render/logic/stage_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pet/skins/shape.h"

namespace {

// The camera mode travels in nativeCamera.w, which FitStage both reads and writes: in the table
// below, mode 1 comes back as 0 while mode 2 stays 2.
Frame FrameWithShape(const Shape& shape, int cameraMode) {
  Frame frame{};
  const auto packed = PackShape(shape);
  std::copy(packed.begin(), packed.end(), frame.nativeShape);
  frame.nativeCamera.w = static_cast<float>(cameraMode);
  return frame;
}

Shape LargeLongCat() {
  Shape shape = DefaultShape();
  shape[0] = 1250;   // head size
  shape[1] = 780;    // face fullness
  shape[2] = 1260;   // body fullness
  shape[3] = 1200;   // body length
  shape[14] = 1140;  // paw size
  return shape;
}

struct FitCase {
  const char* name;
  int width, height, mode;
  Shape shape;
  // x is the scale, y and z are the centre, w is the mode left after fitting. In mode 0 the
  // smaller of two ratios wins: for 640 x 640, 640 / 1536 = 0.4167 is below 640 / 1189.94 =
  // 0.5378, so width limits. For 4000 x 300, 300 / 1189.94 = 0.2521 does. Mode 1 takes the height
  // ratio 0.5378 at 640 x 640.
  Float4 camera;
  int layered;
  // Each is x, y, width, height in window pixels. In face_close_up, rectangles that fall below the
  // window shrink to a strip at y 639 with height 1, while the fourth keeps its place at -78, 810
  // outside the window.
  LayoutRect rects[5];
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// Expected values worked out independently in single precision, one rounding per operation.
const FitCase kFitCases[] = {
    {"small", 336, 250, 0, DefaultShape(), {0.21009394f, 768, 429.02808f, 0}, 1,
     {{106, 186, 135, 29}, {108, 130, 129, 82}, {92, 192, 170, 58}, {60, 186, 58, 53}, {12, 0, 322, 227}}},
    {"medium", 504, 374, 0, DefaultShape(), {0.31430054f, 768, 429.02808f, 0}, 1,
     {{162, 280, 196, 39}, {166, 200, 186, 114}, {144, 292, 246, 82}, {94, 282, 80, 72}, {22, 0, 474, 336}}},
    {"large", 1100, 817, 0, DefaultShape(), {0.68658704f, 768, 429.02808f, 0}, 1,
     {{362, 622, 411, 66}, {372, 444, 389, 235}, {320, 646, 524, 171}, {214, 624, 159, 141}, {56, 0, 1020, 726}}},
    {"square_limited_by_width", 640, 640, 0, DefaultShape(), {0.41666666f, 768, 453.03998f, 0}, 1,
     {{204, 436, 254, 46}, {210, 328, 240, 149}, {178, 452, 323, 113}, {114, 438, 101, 91}, {18, 0, 622, 505}}},
    {"whole_cat", 640, 640, 1, DefaultShape(), {0.53784049f, 768, 429.02808f, 0}, 0,
     {{172, 486, 324, 54}, {180, 346, 307, 187}, {138, 504, 414, 136}, {56, 488, 127, 112}, {0, 0, 640, 570}}},
    {"face_close_up", 640, 640, 2, DefaultShape(), {0.78048778f, 792, 116.66806f, 2}, 0,
     {{90, 639, 464, 1}, {100, 606, 440, 34}, {42, 639, 592, 1}, {-78, 810, 177, 158}, {0, 0, 640, 640}}},
    {"very_wide_limited_by_height", 4000, 300, 0, DefaultShape(), {0.25211275f, 768, 429.02808f, 0}, 1,
     {{1926, 224, 160, 33}, {1930, 158, 152, 95}, {1912, 232, 200, 68}, {1872, 224, 67, 61}, {1814, 0, 383, 271}}},
    {"large_long_cat", 504, 374, 0, LargeLongCat(), {0.26826385f, 768, 326.92517f, 0}, 1,
     {{174, 294, 169, 34}, {162, 208, 192, 132}, {158, 304, 213, 70}, {116, 294, 71, 64}, {16, 0, 485, 374}}},
};

class FitStageTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitStageTest, CameraAndRects) {
  const FitCase& c = GetParam();
  Frame frame = FrameWithShape(c.shape, c.mode);
  StageLayout layout;
  FitStage(frame, c.width, c.height, layout);

  EXPECT_EQ(frame.resolution, (Float4{float(c.width), float(c.height), 1, 0}));
  // The scale and the vertical centre come out of rounded arithmetic and get a tolerance of a few
  // units in the last place; the other two components must match exactly.
  EXPECT_FLOAT_EQ(frame.nativeCamera.x, c.camera.x);
  EXPECT_EQ(frame.nativeCamera.y, c.camera.y);
  EXPECT_FLOAT_EQ(frame.nativeCamera.z, c.camera.z);
  EXPECT_EQ(frame.nativeCamera.w, c.camera.w);
  EXPECT_EQ(layout.layered, c.layered);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(layout.rects[i], c.rects[i]) << "rect " << i << ": " << layout.rects[i].x << ","
                                           << layout.rects[i].y << "," << layout.rects[i].width << ","
                                           << layout.rects[i].height;
  }
}

// The names become part of the test names, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, FitStageTest, testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the resting mouse may reach out of the window (its edges stay even); every other rect
// stays inside with at least one pixel, whatever the size and camera.
TEST(FitStage, RectsOtherThanTheRestingMouseStayInsideTheWindow) {
  // Extreme sizes: a single pixel, very flat, very tall, and the two other camera modes. They push
  // rectangles against the window edges, where clamping could leave one empty or outside.
  const struct {
    int width, height, mode;
  } sizes[] = {{1, 1, 0}, {2, 3, 0}, {5000, 120, 0}, {120, 5000, 0}, {300, 300, 2}, {64, 900, 1}};
  for (const auto& size : sizes) {
    Frame frame = FrameWithShape(LargeLongCat(), size.mode);
    StageLayout layout;
    FitStage(frame, size.width, size.height, layout);
    for (int i : {kRectGroundShadow, kRectHindLegs, kRectKeyboard, kRectHead}) {
      const LayoutRect& r = layout.rects[i];
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " rect " << i);
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_GE(r.width, 1);
      EXPECT_GE(r.height, 1);
      EXPECT_LE(r.x + r.width, size.width);
      EXPECT_LE(r.y + r.height, size.height);
    }
    const LayoutRect& mouse = layout.rects[kRectRestingMouse];
    // This works for negative positions too: -78 % 2 is 0, while an odd negative value gives -1
    // and fails.
    EXPECT_EQ(mouse.x % 2, 0);
    EXPECT_EQ(mouse.y % 2, 0);
  }
}

TEST(StageToPixel, CameraCentreIsTheMiddleOfTheWindow) {
  Frame frame = FrameWithShape(DefaultShape(), 0);
  StageLayout layout;
  FitStage(frame, 504, 374, layout);
  // The camera's own centre must land at half the window size: 504 / 2 = 252 and 374 / 2 = 187.
  const Point2 middle = StageToPixel(frame, {frame.nativeCamera.y, frame.nativeCamera.z});
  EXPECT_FLOAT_EQ(middle.x, 252.0f);
  EXPECT_FLOAT_EQ(middle.y, 187.0f);

  // This conversion takes no frame, so the fixed point is expected whatever the window size.
  const Point2 camera = StageToCamera({835.0f, 728.0f});
  EXPECT_FLOAT_EQ(camera.x, 792.0f);
  EXPECT_FLOAT_EQ(camera.y, 798.0f);
}

struct TailCase {
  const char* name;
  int width, height;
  Shape shape;
  Float4 dirty;
  Int4 expected;  // left, top, right, bottom
};

Shape ThickTail() {
  Shape shape = DefaultShape();
  shape[16] = 1320;
  return shape;
}

// In past_the_edges the box runs beyond the window on three sides, so top, right and bottom become
// 0, 504 and 374, while the left edge stays a computed 419.
TEST(TailRect, GrowsTheDirtyBoxAndClampsToTheWindow) {
  const TailCase cases[] = {
      {"inside", 504, 374, DefaultShape(), {900, 500, 1100, 700}, {268, 201, 375, 308}},
      {"past_the_edges", 504, 374, DefaultShape(), {1300, -200, 1900, 900}, {419, 0, 504, 374}},
      {"thick_tail_grows_more", 336, 250, ThickTail(), {950, 480, 1010, 640}, {188, 126, 231, 194}},
  };
  for (const TailCase& c : cases) {
    Frame frame = FrameWithShape(c.shape, 0);
    StageLayout layout;
    FitStage(frame, c.width, c.height, layout);
    // Set after FitStage, which prepares the camera; TailRect then reads both from the frame.
    frame.nativeTailDirty = c.dirty;
    EXPECT_EQ(TailRect(frame), c.expected) << c.name;
  }
}

TEST(PawBandTop, FollowsTheBodyLength) {
  const struct {
    int width, height;
    Shape shape;
    // The same default shape gives 95 and 218 in different windows, so the result depends on the
    // fitted camera as well as on the shape.
    int expected;
  } cases[] = {{504, 374, DefaultShape(), 95}, {1100, 817, DefaultShape(), 218}, {336, 250, LargeLongCat(), 74}};
  for (const auto& c : cases) {
    Frame frame = FrameWithShape(c.shape, 0);
    StageLayout layout;
    FitStage(frame, c.width, c.height, layout);
    EXPECT_EQ(PawBandTop(frame), c.expected) << c.width << "x" << c.height;
  }
}

}  // namespace
