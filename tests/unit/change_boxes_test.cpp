#include <gtest/gtest.h>

#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/stage_layout.h"

namespace {

constexpr int kW = 504;
constexpr int kH = 374;

struct Scene {
  Frame frame{};
  Int4 head;
  Scene(int width = kW, int height = kH) {
    for (Float4& v : frame.nativeShape) v = Float4{1, 1, 1, 1};
    frame.clockInput.w = 1;
    frame.nativeTailMeta.x = 8;
    frame.nativeTailDirty = Float4{1000, 560, 1160, 720};
    StageLayout layout;
    FitStage(frame, width, height, layout);
    const LayoutRect& r = layout.rects[kRectHead];
    head = Int4{r.x, r.y, r.x + r.width, r.y + r.height};
  }
};

bool Inside(const Int4& inner, const Int4& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.z <= outer.z && inner.w <= outer.w;
}

long long Area(const Int4& r) { return static_cast<long long>(r.z - r.x) * (r.w - r.y); }

TEST(ChangeBoxes, ABlinkNeedsOnlyTheEyesAndTheMovingTail) {
  Scene s;
  Frame blink = s.frame;
  blink.clockInput.z = 0.5f;
  ChangeBoxes boxes = BoxesOfChange(s.frame, blink);
  ASSERT_EQ(boxes.count, 1);
  EXPECT_TRUE(Inside(boxes.boxes[0], s.head));
  EXPECT_LT(Area(boxes.boxes[0]) * 10, Area(s.head));

  blink.nativeTailKnots[6].x += 4;
  boxes = BoxesOfChange(s.frame, blink);
  ASSERT_EQ(boxes.count, 2);
  EXPECT_EQ(boxes.boxes[1], TailRect(blink));
}

TEST(ChangeBoxes, TheEyesFollowTheHeadTurnedTowardsTheFocusedKey) {
  Scene s;
  Frame turned = s.frame;
  turned.keyFocus = Float4{1122, 900, 1, 0};  // far right key, full focus
  Frame blink = turned;
  blink.clockInput.z = 1;
  const Int4 straight = EyesBox(s.frame), towards = EyesBox(turned);
  EXPECT_GT(towards.x + towards.z, straight.x + straight.z);
  EXPECT_EQ(BoxesOfChange(turned, blink).boxes[0], towards);
}

TEST(ChangeBoxes, NoneWhenMoreThanTheLidsChanged) {
  Scene s;
  Frame blink = s.frame;
  blink.clockInput.z = 0.5f;
  Frame gaze = blink;
  gaze.eyeCursor.x = 0.2f;
  Frame paws = blink;
  paws.handData[1].z = 0.1f;
  Frame mouse = blink;
  mouse.feedback[kSlotMousePosition].x = 3;
  for (const Frame* next : {&gaze, &paws, &mouse}) EXPECT_EQ(BoxesOfChange(s.frame, *next).count, 0);
  EXPECT_EQ(BoxesOfChange(s.frame, s.frame).count, 0);
}

TEST(ChangeBoxes, NoneWhenTheyCoverMostOfTheWindow) {
  Scene s(10, 8);  // so small that the eyes fill it
  Frame blink = s.frame;
  blink.clockInput.z = 0.5f;
  EXPECT_EQ(BoxesOfChange(s.frame, blink).count, 0);
}

TEST(ChangeBoxes, OverlappingBoxesBecomeOne) {
  ChangeBoxes boxes;
  boxes.Add(Int4{0, 0, 10, 10});
  boxes.Add(Int4{20, 0, 30, 10});
  boxes.Add(Int4{5, 5, 25, 8});  // joins both
  ASSERT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.boxes[0], (Int4{0, 0, 30, 10}));
  boxes.Add(Int4{3, 3, 3, 9});  // empty
  EXPECT_EQ(boxes.count, 1);
}

}  // namespace
