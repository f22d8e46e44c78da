// When a paw does what on a keystroke: the key dips 0.17 to 0.21 s into the strike, the paw lifts
// within 0.125 s once the release starts (0.24 s into the strike at the earliest), hovers until
// 1.125 s of release and then withdraws at 5 per second. And the timings of the less common paths:
// a covering paw taking over a just-struck key, a paw going back to a key still held, the
// remembered cell following a new key.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pet/behaviour/typing_cells.h"
#include "tests/unit/behaviour_rig.h"

namespace {

constexpr std::uint32_t kF = 'F', kJ = 'J', kA = 'A', kS = 'S', kD = 'D';
constexpr float kDipDepth = 0.21f;
constexpr float kLifted = 48;

// What the left paw shows in the frame drawn at `time` after its key went down.
struct PawSample {
  float dip;         // how far the key cap is pressed, 0..0.21
  float height;      // the paw above the key, 0..48 camera units
  float engagement;  // 0 withdrawn .. 1 over the keyboard
};

PawSample LeftPaw(const BehaviourRig& rig) {
  return {rig.frame.handData[1].z, rig.frame.handData[2].y - rig.frame.handData[0].y,
          ReadSlot(rig.frame, kSlotLeftKey).engagement};
}

enum class Level { kNone, kPartly, kFull };

Level LevelOf(float value, float full) {
  if (value <= 0) return Level::kNone;
  return std::abs(value - full) < 1e-4f ? Level::kFull : Level::kPartly;
}

// A cat at rest, typed on; times count from the frame in which the last key went down.
struct Typist {
  Typist() {
    rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
    rig.Run(0.5);  // the mouse paw lets go once the pointer rests
  }

  void KeyDown(std::uint32_t key) {
    rig.KeyDown(key);
    rig.Step();
    keyDownAt = rig.now;
  }
  // Runs until `seconds` after the last key went down; the rig holds the frame drawn then.
  void RunUntil(double seconds) {
    while (rig.now - keyDownAt < seconds - 1e-9) rig.Step();
  }

  BehaviourRig rig;
  double keyDownAt = 0;
};

TEST(TypingTiming, AKeystrokeDipsLiftsHoversAndWithdrawsOnTime) {
  struct Sample {
    double at;  // seconds after the key went down
    Level dip, height, engagement;
  };
  struct Case {
    const char* what;
    double heldFor;
    std::vector<Sample> samples;
  };
  // Tapped: the release starts 0.24 s into the strike. Held 0.6 s: it starts when the key comes up.
  const Case cases[] = {
      {"tapped",
       1.0 / 60,
       {{0.15, Level::kNone, Level::kNone, Level::kFull},     // on the key, not yet pressing
        {0.19, Level::kPartly, Level::kNone, Level::kFull},   // the key going down
        {0.23, Level::kFull, Level::kNone, Level::kFull},     // the key down
        {0.30, Level::kPartly, Level::kPartly, Level::kFull}, // releasing
        {0.38, Level::kNone, Level::kFull, Level::kFull},     // lifted
        {1.30, Level::kNone, Level::kFull, Level::kFull},     // still hovering
        {1.45, Level::kNone, Level::kFull, Level::kPartly},   // withdrawing
        {1.60, Level::kNone, Level::kNone, Level::kNone}}},   // gone: nothing drawn
      {"held for 0.6 s",
       0.6,
       {{0.23, Level::kFull, Level::kNone, Level::kFull},
        {0.60, Level::kFull, Level::kNone, Level::kFull},     // still held down
        {0.65, Level::kPartly, Level::kPartly, Level::kFull},
        {0.75, Level::kNone, Level::kFull, Level::kFull},
        {1.68, Level::kNone, Level::kFull, Level::kFull},
        {1.82, Level::kNone, Level::kFull, Level::kPartly},
        {1.96, Level::kNone, Level::kNone, Level::kNone}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Typist typist;
    typist.KeyDown(kF);
    bool up = false;
    for (const Sample& sample : c.samples) {
      if (!up && sample.at > c.heldFor) {
        typist.RunUntil(c.heldFor);
        typist.rig.KeyUp(kF);
        up = true;
      }
      typist.RunUntil(sample.at);
      const PawSample paw = LeftPaw(typist.rig);
      EXPECT_EQ(LevelOf(paw.dip, kDipDepth), sample.dip) << sample.at << " s: dip " << paw.dip;
      EXPECT_EQ(LevelOf(paw.height, kLifted), sample.height) << sample.at << " s: height " << paw.height;
      EXPECT_EQ(LevelOf(paw.engagement, 1), sample.engagement) << sample.at << " s: engagement " << paw.engagement;
    }
  }
}

// A paw leaving for the mouse hands a key it struck to the other paw only while that key has not
// dipped yet, less than 0.17 s after the strike.
TEST(TypingTiming, ACoveringPawTakesOverOnlyAKeyStruckLessThan017SecondsAgo) {
  struct Case {
    double struckAgo;
    bool takenOver;
  };
  for (const Case& c : {Case{0.1, true}, Case{0.15, true}, Case{0.18, false}, Case{0.3, false}}) {
    SCOPED_TRACE(c.struckAgo);
    Typist typist;
    typist.KeyDown(kJ);
    typist.rig.KeyUp(kJ);
    typist.RunUntil(c.struckAgo);
    typist.rig.input.buttons = 1 | 4;  // the right paw takes the mouse
    typist.rig.Step();
    EXPECT_EQ(ReadSlot(typist.rig.frame, kSlotLeftKey).key == kJ, c.takenOver);
    EXPECT_EQ(ReadSlot(typist.rig.frame, kSlotRightKey).key, -static_cast<float>(kJ));
  }
}

// After striking S while A is still held, the paw goes back to A once the strike is over, as a
// paw already past its strike: it is down on A as soon as it arrives, and a release of A lifts it
// at once instead of after a strike's 0.24 s.
TEST(TypingTiming, APawGoingBackToAHeldKeyIsPastItsStrike) {
  Typist typist;
  BehaviourRig& rig = typist.rig;
  typist.KeyDown(kA);
  typist.RunUntil(0.5);
  typist.KeyDown(kS);
  rig.KeyUp(kS);
  while (ReadSlot(rig.frame, kSlotLeftKey).key != kA) {
    ASSERT_LT(rig.now, 20) << "the paw never went back to the held key";
    rig.Step();
  }
  EXPECT_FLOAT_EQ(ReadSlot(rig.frame, kSlotLeftKey).sinceStrike, 0.42f);

  // Arrived after the 0.16 s move: down on the key, before a strike's dip could even start.
  rig.Run(0.17);
  EXPECT_EQ(LevelOf(LeftPaw(rig).dip, kDipDepth), Level::kFull);
  rig.KeyUp(kA);
  rig.Run(0.13);
  EXPECT_EQ(LevelOf(LeftPaw(rig).height, kLifted), Level::kFull);
}

// The remembered cell of a paw moving to a new key closes 1 - e^(-24 t) of the way in t seconds.
TEST(TypingTiming, TheRememberedCellFollowsANewKeyAtItsRate) {
  Typist typist;
  BehaviourRig& rig = typist.rig;
  typist.KeyDown(kF);
  rig.KeyUp(kF);
  typist.RunUntil(0.3);
  const float from = CellOfKey(kF).column, to = CellOfKey(kD).column;
  ASSERT_NE(from, to);
  typist.KeyDown(kD);
  rig.KeyUp(kD);
  for (int frames = 1; frames <= 12; ++frames) {
    const double elapsed = frames * BehaviourRig::kFrame;
    const double expected = to + (from - to) * std::exp(-24 * elapsed);
    EXPECT_NEAR(ReadSlot(rig.frame, kSlotLeftCell).column, expected, 1e-4) << frames << " frames";
    rig.Step();
  }
}

}  // namespace
