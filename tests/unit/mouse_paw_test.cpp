#include <gtest/gtest.h>

#include "pet/behaviour/mouse_paw.h"
#include "tests/unit/behaviour_rig.h"

namespace {

TEST(PadOffset, TheDesktopFitsThePadMirrored) {
  struct Case {
    float mx, my, ax, ay;
    float x, y;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.5f, 0.5f, 0, 0},
      {1, 0.5f, 0.5f, 0.5f, -43, 0},  // right of the anchor: negative, limited by the 43-unit side
      {0, 0.5f, 0.5f, 0.5f, 43, 0},
      {0.5f, 1, 0.5f, 0.5f, 0, 26.832f},
      {1, 0.5f, 0, 0.5f, -90, 0},  // anchor at the far left: the 90-unit side limits, never the 43
      {1, 1, 0, 0.5f, -90, 28.08f},  // and the mapping shrinks evenly on both axes
      {0, 0, 1, 1, 43, -26.832f},
      {0.6f, 0.5f, 0.5f, 0.5f, -8.6f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mx << "," << c.my << " anchor " << c.ax << "," << c.ay);
    const PadOffset offset = PadOffsetFor(c.mx, c.my, c.ax, c.ay);
    EXPECT_NEAR(offset.x, c.x, 1e-3);
    EXPECT_NEAR(offset.y, c.y, 1e-3);
  }
}

class MousePawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.PointAt(0.8f, 0.3f, 2.0f, 0.4f);
    rig.Step();
    MovePointer(0.3);
  }

  void MovePointer(double seconds) {
    for (double t = 0; t < seconds; t += BehaviourRig::kFrame) {
      rig.PointAt(rig.input.desktopX - 0.001f, rig.input.desktopY + 0.001f, 2.0f, 0.4f);
      rig.Step();
    }
  }

  float LeftButton() const { return rig.Slot(kSlotMouseButtons).x; }

  BehaviourRig rig;
};

TEST_F(MousePawTest, TheFirstFrameAnchorsThePadAndThePawFollowsThePointer) {
  EXPECT_EQ(rig.Slot(kSlotMouseDisplacement).z, 0.8f);
  EXPECT_EQ(rig.Slot(kSlotMouseDisplacement).w, 0.3f);
  EXPECT_EQ(rig.Slot(kSlotMousePaw).w, 1);  // on the mouse
  const PadOffset expected = PadOffsetFor(rig.input.desktopX, rig.input.desktopY, 0.8f, 0.3f);
  EXPECT_GT(expected.x, 0);  // moved left of the anchor
  EXPECT_FLOAT_EQ(rig.Slot(kSlotMousePosition).x, expected.x);
  EXPECT_FLOAT_EQ(rig.Slot(kSlotMousePosition).y, expected.y);
}

TEST_F(MousePawTest, AClickShorterThanAFrameStillShowsForItsMinimumTime) {
  rig.input.buttons = 4;  // pressed and released between two frames
  rig.Step();
  float highest = LeftButton();
  double shown = 0;
  for (int i = 0; i < 30; ++i) {
    rig.Step();
    highest = std::max(highest, LeftButton());
    if (LeftButton() > 0) shown += BehaviourRig::kFrame;
  }
  EXPECT_GT(highest, 0.9f);
  EXPECT_GT(shown, 0.085);
  EXPECT_LT(shown, 0.085 + 1.0 / 15 + 2 * BehaviourRig::kFrame);  // then released at 15 per second
  EXPECT_EQ(LeftButton(), 0);
}

TEST_F(MousePawTest, ClicksWhileTheRightPawTypesPressNothing) {
  rig.Run(0.2);  // the pointer stops: the right paw may type
  rig.Tap('J');
  rig.Run(0.05);
  ASSERT_GT(rig.Slot(kSlotRightKey).z, 0);
  rig.input.buttons = 1 | 4;
  while (rig.Slot(kSlotRightKey).z > 0) {  // the click takes the paw back to the mouse
    rig.Step();
    EXPECT_EQ(LeftButton(), 0);
  }
  rig.Run(0.1);
  EXPECT_GT(LeftButton(), 0);  // pressed once the paw is back on the mouse
}

TEST_F(MousePawTest, ARestingPointerFreesThePawAndIdlenessTakesItOffTheMouse) {
  rig.Run(0.2);
  EXPECT_EQ(rig.Slot(kSlotMousePaw).z, 0.12f);
  EXPECT_EQ(rig.Slot(kSlotMousePaw).w, 1);  // still resting on the mouse
  rig.Tap('J');
  rig.Run(0.1);
  EXPECT_EQ(rig.Slot(kSlotRightKey).x, 'J');  // free to type
  EXPECT_LT(rig.Slot(kSlotMousePaw).w, 1);   // and leaving the mouse

  BehaviourRig idle = rig;
  idle.input.idleness = 1;
  idle.Step();
  EXPECT_EQ(idle.Slot(kSlotMousePaw).w, 0);
}

TEST_F(MousePawTest, AResetReanchorsWhereThePointerIs) {
  rig.PointAt(0.2f, 0.7f, -0.5f, 0.9f);
  BehaviourRig shown;
  shown.input = rig.input;
  shown.Step();
  EXPECT_EQ(shown.Slot(kSlotMouseDisplacement).z, 0.2f);
  EXPECT_EQ(shown.Slot(kSlotMouseDisplacement).w, 0.7f);
  shown.PointAt(0.21f, 0.7f, -0.5f, 0.9f);
  shown.Step();
  EXPECT_NEAR(shown.Slot(kSlotMouseDisplacement).x, PadOffsetFor(0.21f, 0.7f, 0.2f, 0.7f).x, 1e-6);
  EXPECT_LT(std::abs(shown.Slot(kSlotMouseDisplacement).x), 2);  // starts near the pad's zero
}

}  // namespace
