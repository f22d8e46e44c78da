#include <gtest/gtest.h>

#include "pet/behaviour/reaction.h"
#include "tests/unit/behaviour_rig.h"

namespace {

constexpr int kBody = 1, kMissed = 0;

// A press on the pet window that the hit test answered with `hitClass`, then the release.
void PressPet(BehaviourRig& rig, int hitClass) {
  rig.input.pressFlag = 1;
  rig.input.buttons = 1 | 4;
  rig.Step(BehaviourRig::kFrame, hitClass);
  rig.input.buttons = 0;
  rig.Step();
}

void PressDesktop(BehaviourRig& rig) {
  rig.PointAt(0.9f, 0.9f, 1.6f, 1.4f);
  rig.input.buttons = 1 | 4;
  rig.Step();
  rig.input.buttons = 0;
  rig.Step();
  rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
}

bool Reacting(const BehaviourRig& rig) { return rig.Slot(kSlotReaction).x > 0; }
bool Armed(const BehaviourRig& rig) { return !Reacting(rig) && rig.Slot(kSlotReaction).y > 0; }

class ReactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
    rig.Run(0.5);
  }
  BehaviourRig rig;
};

TEST_F(ReactionTest, TwoPressesOnTheBodyWithinArmingTimeReact) {
  PressPet(rig, kBody);
  EXPECT_TRUE(Armed(rig));
  rig.Run(0.3);
  PressPet(rig, 2);
  ASSERT_TRUE(Reacting(rig));
  EXPECT_EQ(rig.Slot(kSlotReaction).y, 2);
  EXPECT_EQ(std::abs(rig.Slot(kSlotReaction).z), 1);
  rig.Run(0.9);
  EXPECT_TRUE(Reacting(rig));
  rig.Run(0.1);
  EXPECT_FALSE(Reacting(rig));
  EXPECT_FALSE(Armed(rig));
}

TEST_F(ReactionTest, PressesTooFarApartOrElsewhereOnlyArmOrDisarm) {
  PressPet(rig, kBody);
  rig.Run(0.7);
  EXPECT_FALSE(Armed(rig));  // the arming ran out
  PressPet(rig, kBody);
  EXPECT_TRUE(Armed(rig));
  EXPECT_FALSE(Reacting(rig));

  PressPet(rig, kMissed);  // e.g. the head
  EXPECT_FALSE(Armed(rig));
  PressPet(rig, kBody);
  EXPECT_FALSE(Reacting(rig));

  PressDesktop(rig);
  EXPECT_FALSE(Armed(rig));
  PressPet(rig, kBody);
  EXPECT_FALSE(Reacting(rig));
}

TEST_F(ReactionTest, APositiveReactionBusiesTheLeftPaw) {
  // Which paw reacts depends on the clock: start from the first frame that picks the left paw.
  BehaviourRig cat;
  do {
    rig.Step();
    cat = rig;
    PressPet(cat, kBody);
    cat.Run(0.3);
    cat.input.pressFlag = 1;
    cat.input.buttons = 1 | 4;
    cat.Step(BehaviourRig::kFrame, kBody);
    ASSERT_TRUE(Reacting(cat));
  } while (cat.Slot(kSlotReaction).z != 1);
  EXPECT_EQ(cat.Slot(kSlotReaction).w, 2);  // the left button that started it is held

  cat.Tap('F');  // a left-hand key goes to the free right paw
  cat.Run(0.2);
  EXPECT_EQ(cat.Slot(kSlotRightKey).x, 'F');
  EXPECT_LE(cat.Slot(kSlotLeftKey).x, 0);
}

TEST(ReactionDirection, FollowsTheClockBits) {
  struct Case {
    float clock;
    int direction;
  };
  for (const Case& c : {Case{1.0f, 1}, Case{3.0f, -1}, Case{10.5f, 1}, Case{100.25f, 1}})
    EXPECT_EQ(ReactionDirection(c.clock), c.direction) << c.clock;
}

}  // namespace
