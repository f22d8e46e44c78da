/*
 * Computes when frames are due from times in seconds that the caller passes in. After each frame
 * ScheduleNextFrame picks sleep or a steady cadence, KeepAwake and StopFrames override that choice
 * between frames, and ProgramWakeTimer turns the result into a timer command.
 */
#include "pet/app/frame_schedule.h"

#include <algorithm>
#include <cmath>

double FrameInterval(bool lowLoad) { return lowLoad ? 1.0 / 30 : 1.0 / 60; }

bool FrameIsDue(const FrameSchedule& schedule, bool shownAndRunning, double now) {
  return shownAndRunning && now >= schedule.nextDue;
}

double FrameStep(const FrameSchedule& schedule, double now) {
  return schedule.lastFrameTime != 0 ? now - schedule.lastFrameTime : 0.0;
}

std::optional<double> KeepAwake(FrameSchedule& schedule, double now, double seconds) {
  std::optional<double> slept;
  if (schedule.sleeping) {
    if (schedule.lastFrameTime != 0) slept = now - schedule.lastFrameTime;
    schedule.nextDue = now;
    // Moving the last frame to now keeps the sleep out of the next FrameStep; the caller gets that
    // time as the result instead.
    schedule.lastFrameTime = now;
    schedule.sleeping = false;
  }
  // The maximum keeps a short request from cutting off a longer one.
  schedule.awakeUntil = std::max(schedule.awakeUntil, now + seconds);
  return slept;
}

void StopFrames(FrameSchedule& schedule) {
  schedule.lastFrameTime = 0;
  schedule.nextDue = kNever;
  schedule.awakeUntil = 0;
  schedule.sleeping = true;
}

void ScheduleNextFrame(FrameSchedule& schedule, const FrameOutcome& outcome) {
  const double now = outcome.now;
  const double interval = outcome.interval;
  schedule.lastFrameTime = now;
  const bool idle = outcome.motionState == 0 && !outcome.capture && now >= schedule.awakeUntil &&
                    outcome.forcedFrames == 0 && outcome.nextEvent > now;
  if (idle) {
    schedule.sleeping = true;
    schedule.nextDue = outcome.nextEvent;
    return;
  }
  schedule.sleeping = false;
  const double previous = schedule.nextDue;
  // At 60 fps, a frame due at 10.000 and rendered at 10.005 is followed by one due at 10.0167, so
  // lateness does not add up. Rendered at 10.040 it is over 33.3 ms late, and the cadence restarts
  // at 10.0567.
  if (!std::isfinite(previous) || now - previous > 2 * interval)
    schedule.nextDue = now + interval;
  else
    schedule.nextDue = std::max(now + 0.0001, previous + interval);
}

std::optional<TimerCommand> ProgramWakeTimer(double& programmedDue, double nextDue, double now) {
  if (nextDue == programmedDue) return std::nullopt;
  programmedDue = nextDue;
  if (!std::isfinite(nextDue)) return TimerCommand{};
  // Seconds become units of 100 ns: 0.016 s gives 160000. A due time already passed still arms the
  // timer, with a delay of 1.
  const double ticks = std::floor((nextDue - now) * 1e7);
  return TimerCommand{true, std::max<std::int64_t>(1, static_cast<std::int64_t>(ticks))};
}
