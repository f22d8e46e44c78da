/*
 * Tests the timing rules of the frame loop with invented clock values in seconds, so nothing here
 * waits. ScheduleNextFrame takes the outcome of a rendered frame and either sets the next due time
 * or puts the schedule to sleep, and KeepAwake wakes it and extends the awake deadline.
 * FrameIsDue, FrameStep and ProgramWakeTimer turn that state into a decision, a time step and a
 * timer command. The last test covers the set of pause reasons.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pet/app/frame_schedule.h"
#include "pet/app/pause_reasons.h"

namespace {

constexpr double kD60 = 1.0 / 60;

// A nonzero motion state keeps the schedule awake, so tests using this look at the due time alone.
FrameOutcome Busy(double now, double interval = kD60) {
  FrameOutcome outcome;
  outcome.now = now;
  outcome.interval = interval;
  outcome.motionState = 1;
  return outcome;
}

// Leaves the interval at its default, which the sleep table expects to be a 60th of a second.
FrameOutcome Idle(double now, double nextEvent) {
  FrameOutcome outcome;
  outcome.now = now;
  outcome.nextEvent = nextEvent;
  return outcome;
}

TEST(FrameScheduleTest, KeepsASteadyCadenceWithoutDrift) {
  FrameSchedule schedule;
  KeepAwake(schedule, 10.0, 0.3);
  EXPECT_EQ(schedule.nextDue, 10.0);  // a frame follows at once
  // Frames rendered a little late still keep the grid of the first due time.
  double due = schedule.nextDue;
  for (int i = 0; i < 5; ++i) {
    // The next due time counts from the previous one and not from the late render. Counting from
    // now would add 4 ms per frame, 20 ms after these five.
    ScheduleNextFrame(schedule, Busy(due + 0.004));
    EXPECT_DOUBLE_EQ(schedule.nextDue, 10.0 + (i + 1) * kD60);
    due = schedule.nextDue;
  }
  EXPECT_FALSE(schedule.sleeping);
}

TEST(FrameScheduleTest, RestartsTheCadenceAfterAStallOfMoreThanTwoIntervals) {
  FrameSchedule schedule;
  schedule.sleeping = false;
  schedule.nextDue = 5.0;
  // One interval after the old due time is about 5.0167, already past at 5.0323, so the next frame
  // is due 0.1 ms from now.
  ScheduleNextFrame(schedule, Busy(5.0 + 2 * kD60 - 0.001));  // within two intervals: no restart
  EXPECT_DOUBLE_EQ(schedule.nextDue, 5.0 + 2 * kD60 - 0.001 + 0.0001);
  schedule.nextDue = 5.0;
  // At about 5.0343 the frame is more than two intervals late, so the old grid is dropped and the
  // next due time is now plus one full interval.
  ScheduleNextFrame(schedule, Busy(5.0 + 2 * kD60 + 0.001));
  EXPECT_DOUBLE_EQ(schedule.nextDue, 5.0 + 3 * kD60 + 0.001);
}

TEST(FrameScheduleTest, NeverSchedulesInThePastWhenSlightlyBehind) {
  FrameSchedule schedule;
  schedule.sleeping = false;
  schedule.nextDue = 1.0;
  // Now is 1.025 while the grid would say about 1.0167. The due time must not lie in the past, so
  // it becomes 1.0251.
  const double now = 1.0 + 1.5 * kD60;  // behind, but within two intervals
  ScheduleNextFrame(schedule, Busy(now));
  EXPECT_DOUBLE_EQ(schedule.nextDue, now + 0.0001);
}

TEST(FrameScheduleTest, LowLoadModeRendersEveryThirtiethOfASecond) {
  FrameSchedule schedule;
  KeepAwake(schedule, 0.5, 0.3);
  ScheduleNextFrame(schedule, Busy(0.5, FrameInterval(true)));
  EXPECT_DOUBLE_EQ(schedule.nextDue, 0.5 + 1.0 / 30);
  EXPECT_DOUBLE_EQ(FrameInterval(false), kD60);
}

TEST(FrameScheduleTest, SleepsOnlyWhenNothingKeepsItAwake) {
  struct Case {
    const char* what;
    int motion;
    bool capture;
    double awakeUntil;
    int forced;
    double nextEvent;
    bool sleeps;
  };
  const double now = 3.0;
  // Both limits are exact: an awake deadline equal to now has expired, and an event equal to now
  // counts as due and prevents sleep.
  const Case cases[] = {
      {"idle with a later event sleeps until it", 0, false, 0, 0, 4.5, true},
      {"idle with nothing ahead waits for messages only", 0, false, 0, 0, kNever, true},
      {"a reaction or head pet keeps running", 2, false, 0, 0, kNever, false},
      {"the capture configuration never sleeps", 0, true, 0, 0, kNever, false},
      {"inside the keep-awake window", 0, false, 3.1, 0, kNever, false},
      {"the keep-awake deadline reached", 0, false, 3.0, 0, kNever, true},
      {"forced frames left", 0, false, 0, 2, kNever, false},
      {"an event due now", 0, false, 0, 0, 3.0, false},
  };
  for (const Case& c : cases) {
    FrameSchedule schedule;
    schedule.sleeping = false;
    schedule.nextDue = now;
    schedule.awakeUntil = c.awakeUntil;
    FrameOutcome outcome = Idle(now, c.nextEvent);
    outcome.motionState = c.motion;
    outcome.capture = c.capture;
    outcome.forcedFrames = c.forced;
    ScheduleNextFrame(schedule, outcome);
    EXPECT_EQ(schedule.sleeping, c.sleeps) << c.what;
    // A sleeping schedule is due at its next event, or at kNever if there is none. An awake one
    // goes on one interval later.
    EXPECT_EQ(schedule.nextDue, c.sleeps ? c.nextEvent : now + kD60) << c.what;
    EXPECT_EQ(schedule.lastFrameTime, now) << c.what;
  }
}

TEST(FrameScheduleTest, WakingReportsTheTimeSleptOnlyOnce) {
  FrameSchedule schedule;
  schedule.lastFrameTime = 2.0;
  ScheduleNextFrame(schedule, Idle(2.0, kNever));
  ASSERT_TRUE(schedule.sleeping);

  const auto slept = KeepAwake(schedule, 7.5, 0.6);
  ASSERT_TRUE(slept.has_value());
  // Slept from the last frame at 2.0 until 7.5. The caller gets this once, and the frame clock
  // moves to 7.5 so that the pause does not also appear as a huge step.
  EXPECT_DOUBLE_EQ(*slept, 5.5);
  EXPECT_EQ(schedule.nextDue, 7.5);
  EXPECT_DOUBLE_EQ(FrameStep(schedule, 7.5), 0.0);  // the clock restarts at the wake-up
  EXPECT_DOUBLE_EQ(schedule.awakeUntil, 8.1);

  // Awake already: only the deadline moves, and only later.
  EXPECT_FALSE(KeepAwake(schedule, 7.6, 0.2).has_value());
  EXPECT_DOUBLE_EQ(schedule.awakeUntil, 8.1);
  KeepAwake(schedule, 7.6, 1.5);
  EXPECT_DOUBLE_EQ(schedule.awakeUntil, 9.1);
  EXPECT_EQ(schedule.nextDue, 7.5);
}

TEST(FrameScheduleTest, NoCatchUpAfterShowOrResume) {
  FrameSchedule schedule;
  schedule.lastFrameTime = 4.0;
  StopFrames(schedule);
  EXPECT_FALSE(FrameIsDue(schedule, true, 1e9));
  // After StopFrames the gap from 4.0 to 9.0 is not reported as sleep, and the step is 0, so
  // animations go on from where they stood.
  EXPECT_FALSE(KeepAwake(schedule, 9.0, 0.3).has_value());
  EXPECT_TRUE(FrameIsDue(schedule, true, 9.0));
  EXPECT_FALSE(FrameIsDue(schedule, false, 9.0));  // hidden or paused
  EXPECT_DOUBLE_EQ(FrameStep(schedule, 9.0), 0.0);
}

TEST(FrameScheduleTest, ProgramsTheWakeTimerOnlyWhenTheDueTimeChanges) {
  // ProgramWakeTimer updates this through its parameter. It remembers the due time and not the
  // delay, so the same due time asked for at 1.1 gives no new command.
  double programmed = kNever;
  EXPECT_FALSE(ProgramWakeTimer(programmed, kNever, 1.0).has_value());

  auto command = ProgramWakeTimer(programmed, 1.25, 1.0);
  ASSERT_TRUE(command.has_value());
  EXPECT_TRUE(command->arm);
  // The delay is relative and in units of 100 ns: 0.25 s makes 2,500,000.
  EXPECT_EQ(command->delay100ns, 2500000);
  EXPECT_FALSE(ProgramWakeTimer(programmed, 1.25, 1.1).has_value());

  command = ProgramWakeTimer(programmed, 1.00000001, 1.0);  // under 100 ns still waits one tick
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->delay100ns, 1);

  command = ProgramWakeTimer(programmed, kNever, 1.0);
  ASSERT_TRUE(command.has_value());
  // kNever after a real due time gives a command to disarm, whereas kNever at the start gave none
  // because nothing was armed.
  EXPECT_FALSE(command->arm);
}

TEST(PauseReasonsTest, ResumesOnlyWhenTheLastReasonClears) {
  std::uint32_t reasons = 0;
  // Reasons are bits in one mask. Transitions are reported when the mask leaves zero or returns to
  // it, so a repeated reason, or clearing one while another remains, yields kNone.
  EXPECT_EQ(ApplyPauseChange(reasons, {kPauseLocked, true}), PauseTransition::kPaused);
  EXPECT_EQ(ApplyPauseChange(reasons, {kPauseDisplayOff, true}), PauseTransition::kNone);
  EXPECT_EQ(ApplyPauseChange(reasons, {kPauseLocked, true}), PauseTransition::kNone);
  EXPECT_EQ(ApplyPauseChange(reasons, {kPauseLocked, false}), PauseTransition::kNone);
  EXPECT_EQ(reasons, std::uint32_t{kPauseDisplayOff});
  EXPECT_EQ(ApplyPauseChange(reasons, {kPauseDisplayOff, false}), PauseTransition::kResumed);
  // Clearing a reason that was not set must not look like a resume, although the mask is zero
  // afterwards.
  EXPECT_EQ(ApplyPauseChange(reasons, {kPauseSuspended, false}), PauseTransition::kNone);
  EXPECT_EQ(reasons, 0u);
}

}  // namespace
