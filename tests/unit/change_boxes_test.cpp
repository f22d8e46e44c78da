/*
 * Checks which parts of the picture BoxesOfChange asks to draw again when one frame follows
 * another. Each test copies a laid-out frame, changes one or a few inputs and compares the boxes
 * with those of the eyes, the tail or the window. A count of 0 has two meanings, nothing to redraw
 * here or too much for boxes to pay, so the tests for it vary both.
 */
#include <gtest/gtest.h>

#include "pet/behaviour/tail.h"
#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_reach.h"

namespace {

constexpr int kW = 504;
constexpr int kH = 374;

// A frame already fitted to the window, with `head` as the layout's head rectangle turned from
// position and size into corners. The shape factors are set before FitStage, which takes the frame
// as input.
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
  // one box per eye, apart: between them the lids change nothing
  ASSERT_EQ(boxes.count, 2);
  EXPECT_EQ(boxes.boxes[0], EyeBox(blink, 0));
  EXPECT_EQ(boxes.boxes[1], EyeBox(blink, 1));
  // The boxes come in screen order, left eye first, and may touch but not overlap.
  EXPECT_LE(boxes.boxes[0].z, boxes.boxes[1].x);
  EXPECT_EQ(boxes.Union(), EyesBox(blink));
  EXPECT_TRUE(Inside(boxes.Union(), s.head));
  EXPECT_LT(Area(boxes.Union()) * 10, Area(s.head));

  // The swaying tail in the same frame: the rectangles around its old and new pose, which lie
  // apart from the eyes here, not its whole rectangle.
  const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  // Both frames start from the same tail, so the two times, 0.2 apart, make the difference between
  // the poses.
  Frame still = s.frame, moved = blink;
  TailStep(still, 2.0, recording);
  TailStep(moved, 2.2, recording);
  const ChangeBoxes tail = TailChangeBoxes(still, moved);
  ASSERT_GT(tail.count, 0);
  EXPECT_LT(tail.Area(), Area(TailRect(moved)));
  boxes = BoxesOfChange(still, moved);
  // The eyes keep the first two places and the tail's boxes follow in their own order.
  ASSERT_EQ(boxes.count, 2 + tail.count);
  EXPECT_EQ(boxes.boxes[0], EyeBox(moved, 0));
  EXPECT_EQ(boxes.boxes[1], EyeBox(moved, 1));
  for (int i = 0; i < tail.count; ++i) EXPECT_EQ(boxes.boxes[2 + i], tail.boxes[i]) << i;
}

TEST(ChangeBoxes, TheEyesFollowTheHeadTurnedTowardsTheFocusedKey) {
  Scene s;
  Frame turned = s.frame;
  turned.keyFocus = Float4{1122, 900, 1, 0};  // far right key, full focus
  Frame blink = turned;
  blink.clockInput.z = 1;
  const Int4 straight = EyesBox(s.frame), towards = EyesBox(turned);
  // x + z is twice the middle of a box, which compares the middles without halving.
  EXPECT_GT(towards.x + towards.z, straight.x + straight.z);
  EXPECT_EQ(BoxesOfChange(turned, blink).Union(), towards);
}

TEST(ChangeBoxes, APawMovingOverTheKeysNeedsNeitherTheHeadNorTheOtherSide) {
  Scene s;
  Frame next = s.frame;
  next.handData[4] = Float4{700, 860, 1, 1};  // the cat's right paw, on the screen's left
  next.handData[5] = Float4{12, 2.5f, 0.1f, 0};
  next.handData[6] = Float4{700, 880, 0.9f, 0};
  const ChangeBoxes boxes = BoxesOfChange(s.frame, next);
  ASSERT_GT(boxes.count, 0);
  const Int4 all = boxes.Union();
  // y grows downwards, so a top edge at or past the eyes' bottom edge leaves the eyes out.
  EXPECT_GE(all.y, EyesBox(s.frame).w) << "below the eyes";
  EXPECT_LT(all.x, kW / 2);
  EXPECT_LT(all.z, kW * 3 / 4) << "the left paw's side stays";
}

TEST(ChangeBoxes, AClickNeedsTheComputerMouseAndThePawOnIt) {
  Scene s;
  Frame click = s.frame;
  click.feedback[kSlotMouseButtons].x = 1;
  const ChangeBoxes boxes = BoxesOfChange(s.frame, click);
  ASSERT_GT(boxes.count, 0);
  const Int4 all = boxes.Union();
  EXPECT_LT(all.z, kW * 3 / 4) << "the left paw's side stays";
  EXPECT_GE(all.y, EyesBox(s.frame).w) << "below the eyes";
}

TEST(ChangeBoxes, NoneWhenTheWholePictureOrNothingChanged) {
  Scene s;
  Frame blink = s.frame;
  blink.clockInput.z = 0.5f;
  // Both frames below keep the blink as well. Without the second change they would give two eye
  // boxes, so a count of 0 shows that one such change drops them all.
  Frame mouse = blink;
  mouse.feedback[kSlotMousePosition].x = 3;
  Frame petting = blink;
  petting.headPet.w = 0.2f;
  for (const Frame* next : {&mouse, &petting}) EXPECT_EQ(BoxesOfChange(s.frame, *next).count, 0);
  EXPECT_EQ(BoxesOfChange(s.frame, s.frame).count, 0);
  Frame tail = s.frame;
  // The tail adds boxes only beside another change, as in the blink test; alone it gives none.
  tail.nativeTailKnots[3].y += 2;
  EXPECT_EQ(BoxesOfChange(s.frame, tail).count, 0) << "a tail-only frame keeps its composite";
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
  // Joining must repeat: with the first box this grows to {0, 0, 25, 10}, which only then takes in
  // the second.
  boxes.Add(Int4{5, 5, 25, 8});  // joins both
  ASSERT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.boxes[0], (Int4{0, 0, 30, 10}));
  boxes.Add(Int4{3, 3, 3, 9});  // empty
  EXPECT_EQ(boxes.count, 1);
}

}  // namespace
