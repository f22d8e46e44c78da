/*
 * Checks the spring that moves the gaze, the tracker that fades attention while the pointer rests,
 * the held gaze point and the blink schedule. The spring, tracker and schedule are called directly
 * with explicit times, so results do not depend on when the tests run. The gaze tests instead step
 * a BehaviourRig through many frames, then read the eye target and the spring state it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pet/behaviour/eye_and_blink.h"
#include "pet/behaviour/gaze_spring.h"
#include "pet/behaviour/pointer_idle.h"
#include "tests/unit/behaviour_rig.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Agreement to 1e-9 holds for a step solved exactly in time, but not for one that just adds
// velocity times step. The frame rate therefore cannot change the path.
TEST(StepSpring, OneLongStepLandsWhereManyShortOnesDo) {
  struct Case {
    double target, position, velocity, omega, step;
    int pieces;
  };
  const Case cases[] = {
      {0.8, 0.2, 0, 13, 0.5, 30},
      {-0.3, 1.5, 4, 13, 1.0 / 30, 2},
      {0.5, 0.5, -2, 13, 0.25, 100},
      {1, 0, 0, 40, 0.1, 7},
  };
  for (const Case& c : cases) {
    const SpringState whole = StepSpring(c.target, c.position, c.velocity, c.omega, c.step, false);
    SpringState pieces{c.position, c.velocity};
    for (int i = 0; i < c.pieces; ++i)
      pieces = StepSpring(c.target, pieces.position, pieces.velocity, c.omega, c.step / c.pieces, false);
    EXPECT_NEAR(whole.position, pieces.position, 1e-9);
    EXPECT_NEAR(whole.velocity, pieces.velocity, 1e-8);
    EXPECT_NE(whole.position, c.position);  // it moved
  }
}

TEST(StepSpring, SnapsAndComesToRestExactly) {
  const SpringState snapped = StepSpring(0.7, 0.1, 3, 13, 0.016, true);
  EXPECT_EQ(snapped.position, 0.7);
  EXPECT_EQ(snapped.velocity, 0);
  // By now the remainder has shrunk by about e to the power -65, which is tiny but not zero. Exact
  // equality on the velocity needs the step to put a nearly settled spring right on its target.
  const SpringState settled = StepSpring(0.7, 0.1, 3, 13, 5, false);
  EXPECT_EQ(settled.position, 0.7);
  EXPECT_EQ(settled.velocity, 0);
  const SpringState moving = StepSpring(0.7, 0.1, 0, 13, 0.1, false);
  EXPECT_GT(moving.position, 0.1);
  EXPECT_LT(moving.position, 0.7);  // critically damped: no overshoot from rest
}

TEST(PointerIdle, AttentionFadesBetweenThreeAndThreeAndAHalfSecondsAndWakesQuickly) {
  PointerIdleTracker tracker;
  // The first poll counts as activity, so the rest lasts from 10 to 13. In the same way the move
  // at 20.05 gives the deadline 23.05.
  tracker.Poll(100, 200, 10, 0);
  struct Sample {
    double now;
    int x;
    double idlenessLow, idlenessHigh, nextFrame;
  };
  const Sample samples[] = {
      {11, 100, 0, 0, 13},          // resting, nothing to draw until the rest is up
      {12.99, 100, 0, 0, 13},
      {13.2, 100, 0.05, 0.95, 13.2},  // fading: a frame every time
      {13.45, 100, 1, 1, kNever},
      {20, 100, 1, 1, kNever},
      {20.05, 101, 1, 1, 20.05},  // moved: waking from fully idle
      {20.13, 101, 0.2, 0.8, 20.13},
      {20.21, 101, 0, 0, 23.05},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.now);
    const PointerIdleAnswer answer = tracker.Poll(s.x, 200, s.now, 0);
    EXPECT_GE(answer.idleness, s.idlenessLow);
    EXPECT_LE(answer.idleness, s.idlenessHigh);
    // The difference of two infinities is NaN, so an infinite deadline is compared for equality.
    if (std::isinf(s.nextFrame))
      EXPECT_EQ(answer.nextFrameTime, s.nextFrame);
    else
      EXPECT_NEAR(answer.nextFrameTime, s.nextFrame, 1e-9);
    EXPECT_EQ(tracker.NextFrameTime(), answer.nextFrameTime);
  }
}

TEST(PointerIdle, AHeldButtonKeepsThePointerActive) {
  PointerIdleTracker tracker;
  tracker.Poll(0, 0, 0, 0);
  tracker.Poll(0, 0, 1, 1 | 4);
  // A held button sets no deadline, since the rest can begin only at the release: 9.5 + 3 = 12.5.
  const PointerIdleAnswer held = tracker.Poll(0, 0, 9, 1);
  EXPECT_EQ(held.idleness, 0);
  EXPECT_EQ(held.nextFrameTime, kNever);
  const PointerIdleAnswer released = tracker.Poll(0, 0, 9.5, 0);  // the release is activity too
  EXPECT_EQ(released.idleness, 0);
  EXPECT_EQ(released.nextFrameTime, 12.5);
  tracker.Reset();
  EXPECT_EQ(tracker.Poll(0, 0, 100, 0).idleness, 0);  // a reset tracker starts afresh
}

TEST(Gaze, EyesHoldThePointWhereThePointerWasWhileTyping) {
  BehaviourRig rig;
  rig.PointAt(0.5f, 0.5f, 0.25f, 0.75f);
  rig.Run(0.5);
  EXPECT_EQ(rig.frame.eyeCursor.x, 0.25f);
  EXPECT_NEAR(rig.Slot(kSlotGazeSpring).x, 0.25f, 1e-3);

  rig.KeyDown('F');
  rig.Step();
  rig.PointAt(0.6f, 0.5f, 0.9f, 0.1f);
  rig.Run(0.2);
  EXPECT_EQ(rig.frame.eyeCursor.x, 0.25f);
  EXPECT_EQ(rig.frame.eyeCursor.y, 0.75f);
  EXPECT_NEAR(rig.Slot(kSlotGazeSpring).x, 0.25f, 1e-3);

  rig.KeyUp('F');
  rig.Run(0.6);
  EXPECT_EQ(rig.frame.eyeCursor.x, 0.9f);
  // The tolerance is wider because the spring has had at most 0.6 s to travel from 0.25 to 0.9.
  EXPECT_NEAR(rig.Slot(kSlotGazeSpring).x, 0.9f, 0.05);
}

TEST(Gaze, WithoutAPointerTheEyesLookAtTheMiddle) {
  BehaviourRig rig;
  rig.PointAt(-1, -1, -1, -1);
  rig.Run(2);
  EXPECT_FLOAT_EQ(rig.Slot(kSlotGazeSpring).x, 0.5f);
  EXPECT_FLOAT_EQ(rig.Slot(kSlotGazeSpring).y, 0.5f);
}

std::vector<float> BlinksFrom(double start, double end, bool resetAtStart, const Frame& carried) {
  Frame frame = resetAtStart ? Frame{} : carried;
  std::vector<float> blinks;
  for (double t = start; t < end; t += 1.0 / 60) {
    // z goes in as 0 each frame, so the value collected is what PawOutputs wrote for this time.
    frame.clockInput = {static_cast<float>(t), 1.0f / 60, 0, 1};
    PawOutputs(frame);
    blinks.push_back(frame.clockInput.z);
  }
  return blinks;
}

TEST(Blink, ARestartAtTheSameClockBlinksTheSame) {
  Frame running{};
  BlinksFrom(90, 100, false, running);
  const std::vector<float> continued = BlinksFrom(100, 112, false, running);
  const std::vector<float> restarted = BlinksFrom(100, 112, true, running);
  EXPECT_EQ(continued, restarted);
  // Twelve seconds span three blink windows, so a closed eye must appear. Two runs of zeros would
  // pass the comparison above.
  EXPECT_GT(*std::max_element(restarted.begin(), restarted.end()), 0.95f);
}

TEST(Blink, EachFourSecondWindowHasOneShortBlink) {
  for (long long n = 0; n < 200; ++n) {
    // A blink is over 0.36 s after its start, so at 2.92 s into the window at the latest, and
    // cannot run into the next one.
    const double start = BlinkStart(n);
    ASSERT_GE(start, 4 * n + 0.64);
    ASSERT_LE(start, 4 * n + 2.56);
    EXPECT_EQ(BlinkAt(start - 0.01), 0);
    EXPECT_GT(BlinkAt(start + 0.12), 0.9);  // closed
    EXPECT_EQ(BlinkAt(start + 0.36), 0);    // open again
  }
}

}  // namespace
