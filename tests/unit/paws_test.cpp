/*
 * Drives the typing paws through BehaviourRig in simulated time and reads back the tracker slots
 * and the frame's hand and focus values. The fixture starts from a rested pointer; a test then
 * sends taps, held keys or mouse buttons, runs for a while and checks which paw has the key, where
 * it went and whether it is lifted. A paw slot holds the key in x, and the tests expect it negated
 * after the other paw takes that key over. ArcHeight is checked on its own from plain slot values.
 */
#include <gtest/gtest.h>

#include "pet/behaviour/arc_height.h"
#include "pet/behaviour/key_cell_projection.h"
#include "tests/unit/behaviour_rig.h"

namespace {

constexpr std::uint32_t kF = 'F', kJ = 'J', kA = 'A', kK = 'K';
constexpr std::uint32_t kEscape = 0x1B, kSpace = 0x20, kInsert = 0x2D;

// pawSlot is the paw that must take the key, otherPawSlot the one that must not, and cellSlot
// holds the target cell with its column in z and its row in w.
struct KeyCase {
  std::uint32_t key;
  int pawSlot, otherPawSlot, cellSlot;
  float column, row;
};

class PawsTest : public ::testing::Test {
 protected:
  // The key tests need the right paw free: while it is on the mouse, the left paw covers its keys.
  void SetUp() override {
    rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
    rig.Run(0.5);  // settle: the mouse paw lets go once the pointer rests
  }
  BehaviourRig rig;
};

TEST_F(PawsTest, EachKeySendsItsOwnPawToItsCell) {
  // Space and Insert expect the same cell but different paws, so the choice of paw is checked
  // apart from the target.
  const KeyCase cases[] = {
      {kF, kSlotLeftKey, kSlotRightKey, kSlotLeftCell, 5.25f, 3.5f},
      {kJ, kSlotRightKey, kSlotLeftKey, kSlotRightCell, 8.25f, 3.5f},
      {kSpace, kSlotLeftKey, kSlotRightKey, kSlotLeftCell, 6.875f, 5.5f},
      {kInsert, kSlotRightKey, kSlotLeftKey, kSlotRightCell, 6.875f, 5.5f},  // not on the keyboard
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    // Each key starts from a copy of the settled rig, so no paw is still busy with the key before
    // it.
    BehaviourRig fresh = rig;
    fresh.Tap(c.key);
    fresh.Run(0.3);
    EXPECT_EQ(fresh.Slot(c.pawSlot).x, static_cast<float>(c.key));
    EXPECT_LE(fresh.Slot(c.otherPawSlot).x, 0);
    EXPECT_EQ(fresh.Slot(c.cellSlot).z, c.column);
    EXPECT_EQ(fresh.Slot(c.cellSlot).w, c.row);
    EXPECT_EQ(fresh.Slot(kSlotFocusKey).x, static_cast<float>(c.key));
  }
}

TEST_F(PawsTest, FThenJUsesBothPawsAndTheFocusFollowsTheLatest) {
  rig.Tap(kF);
  rig.Run(0.2);
  EXPECT_EQ(rig.Slot(kSlotFocusKey).x, kF);
  rig.Tap(kJ);
  rig.Run(0.2);
  // F stays with the left paw although J came later. Only the focus moves on, to J's column 8.25.
  EXPECT_EQ(rig.Slot(kSlotLeftKey).x, kF);
  EXPECT_EQ(rig.Slot(kSlotRightKey).x, kJ);
  EXPECT_EQ(rig.Slot(kSlotFocusKey).x, kJ);
  EXPECT_EQ(rig.Slot(kSlotFocusCell).z, 8.25f);
}

TEST_F(PawsTest, StruckPawAndFocusLandOnTheProjectedKey) {
  struct Landing {
    std::uint32_t key;
    float x, y;
  };
  for (const Landing& c : {Landing{kEscape, 1110.6f, 939.0f}, Landing{kSpace, 833.6f, 834.9f}}) {
    SCOPED_TRACE(c.key);
    BehaviourRig fresh = rig;
    // Held rather than tapped, so that the paw is still down on the key after 0.4 seconds.
    fresh.KeyDown(c.key);
    fresh.Run(0.4);
    EXPECT_NEAR(fresh.frame.handData[2].x, c.x, 0.1);
    EXPECT_NEAR(fresh.frame.handData[2].y, c.y, 0.1);
    EXPECT_NEAR(fresh.frame.keyFocus.x, c.x, 0.1);
    EXPECT_NEAR(fresh.frame.keyFocus.y, c.y, 0.1);
    EXPECT_GT(fresh.frame.keyFocus.z, 0.9f);
    // handData[0] is the paw and handData[2] the point below it on the keyboard. A lift shows as a
    // smaller y in the first, so equal values mean contact.
    EXPECT_EQ(fresh.frame.handData[0].x, fresh.frame.handData[2].x);
    EXPECT_NEAR(fresh.frame.handData[0].y, fresh.frame.handData[2].y, 1e-3);  // down on the key
    EXPECT_EQ(fresh.frame.handData[4].z, 0);  // the right paw stays away
  }
}

TEST_F(PawsTest, WhileTheRightPawHoldsTheMouseTheLeftPawCoversAndHandsBack) {
  rig.input.buttons = 1 | 4;  // the left mouse button goes down and stays held
  // This step lets the click claim the right paw before a key arrives.
  rig.Step();
  rig.KeyDown(kA);
  rig.Run(0.3);
  EXPECT_EQ(rig.Slot(kSlotLeftKey).x, kA);

  rig.Tap(kK);  // a right-hand key while the right paw is busy
  rig.Run(0.1);
  EXPECT_EQ(rig.Slot(kSlotLeftKey).x, kK);
  EXPECT_LE(rig.Slot(kSlotRightKey).x, 0);
  EXPECT_EQ(rig.Slot(kSlotRightCell).z, 6.875f);  // the busy paw never set out for it
  EXPECT_EQ(rig.Slot(kSlotLeftCell).z, 9.25f);  // K's column

  rig.KeyUp(kA);  // before the left paw would return to the held A
  // Freeing the right paw must not move K over to it by itself; only the next strike of K does.
  rig.input.buttons = 0;
  rig.Run(0.3);
  EXPECT_EQ(rig.Slot(kSlotLeftKey).x, kK);  // still hovering over K

  rig.Tap(kK);  // the right paw strikes its own key again
  rig.Run(0.1);
  EXPECT_EQ(rig.Slot(kSlotRightKey).x, kK);
  // The number stays and the sign turns: K is 75, so the left slot now holds -75.
  EXPECT_EQ(rig.Slot(kSlotLeftKey).x, -static_cast<float>(kK));
}

TEST_F(PawsTest, WhenAPawGoesToTheMouseTheOtherPawTakesOverItsKey) {
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "just struck");
    BehaviourRig cat = rig;
    if (held) {
      cat.KeyDown(kJ);
      cat.Run(0.3);
    } else {
      cat.Tap(kJ);
      // Short enough that the strike is still recent when the click takes the paw away.
      cat.Run(0.05);
    }
    ASSERT_EQ(cat.Slot(kSlotRightKey).x, kJ);
    cat.input.buttons = 1 | 4;
    cat.Run(0.1);
    EXPECT_EQ(cat.Slot(kSlotLeftKey).x, kJ);
    EXPECT_EQ(cat.Slot(kSlotRightKey).x, -static_cast<float>(kJ));
  }
}

TEST_F(PawsTest, HoldingAKeyKeepsThePawDown) {
  rig.KeyDown(kJ);
  rig.Run(5);
  // w stands at 1 while the key is down and counts seconds from there after the release. After 0.2
  // seconds it is near 1.2, past the 1.125 at which the paw is fully lifted by 48.
  EXPECT_EQ(rig.Slot(kSlotRightKey).w, 1);
  EXPECT_EQ(rig.Slot(kSlotRightKey).z, 1);
  rig.KeyUp(kJ);
  rig.Run(0.2);
  EXPECT_GE(rig.Slot(kSlotRightKey).w, 1.125f);  // lifted after the release
  EXPECT_EQ(rig.frame.handData[4].y, rig.frame.handData[6].y - 48);
}

// Steps the rig itself and looks at each frame, so a short dip is not missed and consecutive calls
// cover consecutive stretches of time. A result of 0 means that no dip was seen.
float DeepestDip(BehaviourRig& rig, double seconds) {
  float deepest = 0;
  for (double t = 0; t < seconds; t += BehaviourRig::kFrame) {
    rig.Step();
    deepest = std::max(deepest, rig.frame.handData[1].z);
  }
  return deepest;
}

TEST_F(PawsTest, RetypingTheSameKeyAfterItsReleaseStrikesAgain) {
  rig.Tap(kF);
  EXPECT_GT(DeepestDip(rig, 0.5), 0.15f);
  // The first strike must be over, or the dip measured after the second tap could still belong to
  // it.
  EXPECT_EQ(DeepestDip(rig, 0.3), 0);
  rig.Tap(kF);
  // The key in the slot is the same as before, so only the strike time near 0 shows that a new
  // strike began.
  EXPECT_LT(rig.Slot(kSlotLeftKey).y, 0.05f);
  EXPECT_GT(DeepestDip(rig, 0.4), 0.15f);
}

TEST_F(PawsTest, APawMovingFromKeyToKeyStaysLifted) {
  rig.Tap(kF);
  rig.Run(0.5);
  rig.Tap('D');
  ASSERT_EQ(rig.Slot(kSlotLeftKey).x, 'D');
  // Travel runs from 0 at the old key to 1 at the new one, so this watches the first 40 percent,
  // before the paw comes down on D.
  while (rig.Slot(kSlotLeftTravel).z < 0.4f) {
    EXPECT_GT(rig.frame.handData[2].y - rig.frame.handData[0].y, 20);
    rig.Step();
  }
}

TEST_F(PawsTest, AfterAPauseTheFocusAppearsAtTheNewKeyAtOnce) {
  rig.Tap(kF);
  rig.Run(2);
  // The focus has to be gone first, since one that is still visible could be on its way over from
  // F.
  ASSERT_EQ(rig.frame.keyFocus.z, 0);
  rig.Tap(kJ);
  while (rig.frame.keyFocus.z == 0) rig.Step();
  const CameraPoint j = ProjectKeyCell(8.25, 3.5);
  EXPECT_NEAR(rig.frame.keyFocus.x, j.x, 0.5);
  EXPECT_NEAR(rig.frame.keyFocus.y, j.y, 0.5);
}

TEST_F(PawsTest, AVeryLongStepCapsStrikeTimeAndRelease) {
  rig.Tap(kF);
  rig.Run(0.1);
  // Ten seconds is longer than the caps below, so a value without its cap would run far past them.
  rig.Step(10);
  EXPECT_EQ(rig.Slot(kSlotLeftKey).y, 3);
  EXPECT_EQ(rig.Slot(kSlotLeftKey).w, 2.125f);
  EXPECT_EQ(rig.Slot(kSlotFocusKey).y, 3);
  EXPECT_EQ(rig.Slot(kSlotFocusKey).w, 2);
}

TEST_F(PawsTest, SleepFinishesAHoverButLeavesAHeldKeyAlone) {
  rig.Tap(kF);
  rig.KeyDown(kJ);
  rig.Run(0.5);
  // About 1.5 at this point, so a sleep of 0.25 still fits under the cap of 2.125 and the sleep of
  // 5 does not.
  const float hover = rig.Slot(kSlotLeftKey).w;
  ASSERT_GT(hover, 1.125f);
  ASSERT_LT(hover, 1.6f);
  CatchUpSleep(rig.frame, 0.25);
  EXPECT_FLOAT_EQ(rig.Slot(kSlotLeftKey).w, hover + 0.25f);
  CatchUpSleep(rig.frame, 5);
  EXPECT_EQ(rig.Slot(kSlotLeftKey).w, 2.125f);
  EXPECT_EQ(rig.Slot(kSlotRightKey).w, 1);
}

TEST(ArcHeight, LiftsAlongTheMoveAndWhenReleased) {
  struct Case {
    TrackerTravelSlot travel;
    TrackerCellSlot cell;
    float release, height;
  };
  // travel.w is one more than the height at the start of the move: 11 gives 10 at progress 0, and
  // 5 halfway when there is no distance to cover. The release part grows evenly to 48 at 0.125, so
  // 0.0625 gives 24.
  const Case cases[] = {
      {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 8.5f, 0.5f}, 0, 30},          // halfway along a long move: the peak
      {{0.5f, 0.5f, 1, 1}, {0, 0, 8.5f, 0.5f}, 0, 0},              // arrived
      {{0.5f, 0.5f, 0, 11}, {0, 0, 8.5f, 0.5f}, 0, 10},            // a move starts at the old height
      {{3, 3.5f, 0.5f, 11}, {0, 0, 3, 3.5f}, 0, 5},                // no distance: the height only fades
      {{0.5f, 0.5f, 1, 1}, {0, 0, 8.5f, 0.5f}, 0.125f, 48},        // fully released
      {{0.5f, 0.5f, 1, 1}, {0, 0, 8.5f, 0.5f}, 0.0625f, 24},       // half released from the keys
  };
  for (const Case& c : cases) EXPECT_NEAR(ArcHeight(c.travel, c.cell, c.release), c.height, 1e-3);
}

}  // namespace
