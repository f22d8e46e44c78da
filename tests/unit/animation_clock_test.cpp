#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pet/behaviour/animation_clock.h"
#include "pet/behaviour/eye_and_blink.h"
#include "tests/unit/behaviour_rig.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// What an untouched cat with a still tail asks for: only the blinks.
double BlinkOnly(double now, double frameInterval) { return NextAnimationTime(Frame{}, now, frameInterval, kNever); }

bool NearABlink(double t, double frameInterval) {
  const long long n = static_cast<long long>(std::floor(t / 4));
  for (long long w : {n - 1, n}) {
    const double start = BlinkStart(w);
    if (t >= start - frameInterval - 1e-9 && t <= start + 0.36 + frameInterval) return true;
  }
  return false;
}

TEST(NextAnimationTime, AnIdleCatWakesOnlyForTheTailAndJustBeforeEachBlink) {
  for (double frameInterval : {1.0 / 60, 1.0 / 30}) {
    SCOPED_TRACE(frameInterval);
    BehaviourRig rig;
    rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
    rig.Run(1);
    std::vector<double> frames;
    while (rig.now < 60) {
      // The loop sleeps until the answer when it lies ahead, else keeps its cadence.
      const double next = NextAnimationTime(rig.frame, rig.now, frameInterval, kNever);
      rig.Step(next > rig.now ? next - rig.now : frameInterval);
      frames.push_back(rig.now);
    }
    for (double t : frames) EXPECT_TRUE(NearABlink(t, frameInterval)) << t;
    for (long long n = 3; n < 15; ++n) {  // each blink is drawn from its first moment on
      const double start = BlinkStart(n);
      const auto first = std::lower_bound(frames.begin(), frames.end(), start - frameInterval - 1e-9);
      ASSERT_NE(first, frames.end());
      EXPECT_LT(*first, start);  // one frame before it starts
      for (auto f = first; f + 1 != frames.end() && *f < start + 0.36; ++f) EXPECT_LE(f[1] - f[0], frameInterval + 1e-9);
    }
  }
  // A moving tail is followed, but never faster than the frame interval.
  EXPECT_DOUBLE_EQ(NextAnimationTime(Frame{}, 4, 1.0 / 60, 4.001), 4 + 1.0 / 60);
  EXPECT_DOUBLE_EQ(NextAnimationTime(Frame{}, 4, 1.0 / 60, 4.25), std::min(4.25, BlinkOnly(4, 1.0 / 60)));
}

TEST(NextAnimationTime, AHeldKeyNeedsNoFramesButAWithdrawingPawDoes) {
  BehaviourRig rig;
  rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
  rig.Run(0.5);
  rig.KeyDown('J');
  rig.Run(1);
  EXPECT_EQ(NextAnimationTime(rig.frame, rig.now, 1.0 / 60, kNever), BlinkOnly(rig.now, 1.0 / 60));

  rig.KeyUp('J');
  rig.Run(1.3);  // hovered out: the paw is withdrawing
  ASSERT_GT(rig.Slot(kSlotRightKey).z, 0);
  ASSERT_LT(rig.Slot(kSlotRightKey).z, 1);
  EXPECT_DOUBLE_EQ(NextAnimationTime(rig.frame, rig.now, 1.0 / 60, kNever), rig.now + 1.0 / 60);
}

// Time from now until the right paw has withdrawn, drawing every frame.
double WithdrawnAfter(BehaviourRig rig) {
  const double start = rig.now;
  while (rig.Slot(kSlotRightKey).z > 0) rig.Step();
  return rig.now - start;
}

TEST(NextAnimationTime, AHoveringPawSleepsUntilItsHoverEndsAndWithdrawsOnTime) {
  BehaviourRig rig;
  rig.PointAt(0.5f, 0.5f, 0.5f, 0.5f);
  rig.Run(0.5);
  rig.Tap('J');
  rig.Run(0.5);
  const float hover = rig.Slot(kSlotRightKey).w;
  ASSERT_GT(hover, 1.125f);
  ASSERT_LT(hover, 2.125f);
  const double hoverEnd = rig.now + (2.125 - hover);
  const double awake = WithdrawnAfter(rig) + rig.now;

  const double wake = NextAnimationTime(rig.frame, rig.now, 1.0 / 60, kNever);
  EXPECT_NEAR(wake, std::min(hoverEnd, BlinkOnly(rig.now, 1.0 / 60)), 1e-6);

  // Woken by the timer: the frame after the sleep carries the whole step.
  BehaviourRig timer = rig;
  timer.Step(hoverEnd - timer.now);
  EXPECT_NEAR(WithdrawnAfter(timer) + timer.now, awake, 2 * BehaviourRig::kFrame);

  // Woken by input halfway: the hover is caught up and the clock restarts.
  BehaviourRig input = rig;
  const double slept = (hoverEnd - input.now) / 2;
  CatchUpSleep(input.frame, slept);
  input.now += slept;
  EXPECT_NEAR(WithdrawnAfter(input) + input.now, awake, 2 * BehaviourRig::kFrame);
}

}  // namespace
