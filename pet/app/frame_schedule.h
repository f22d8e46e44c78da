#pragma once
// When the pet renders: the due-time rules of the frame loop, kept free of any clock or window
// so the loop, the replay tool and tests drive them with the same arithmetic.
#include <cstdint>
#include <limits>
#include <optional>

constexpr double kNever = std::numeric_limits<double>::infinity();

struct FrameSchedule {
  double nextDue = kNever;    // time the next frame is due; kNever = none scheduled
  double awakeUntil = 0;      // frames run at full rate until this time
  double lastFrameTime = 0;   // 0 = no frame since the pet was last shown or resumed
  bool sleeping = true;       // the loop is idle and the animation clock is stopped
  double wakeTimerDue = kNever;  // the due time the loop's wake-up timer is armed for; kNever = not armed
};

// 1/30 s in low-load mode, else 1/60 s.
double FrameInterval(bool lowLoad);

// Whether Tick renders now (the pet shown and not paused, and the frame due).
bool FrameIsDue(const FrameSchedule& schedule, bool shownAndRunning, double now);

// The time step handed to the frame update: 0 for the first frame after a show or resume.
double FrameStep(const FrameSchedule& schedule, double now);

// Keeps frames running until at least now + seconds. When the loop was sleeping it wakes at once;
// the result is then the time slept since the last frame (for the paws' catch-up), if there was one.
std::optional<double> KeepAwake(FrameSchedule& schedule, double now, double seconds);

// Forgets the cadence: nothing due until something wakes the loop.
void StopFrames(FrameSchedule& schedule);

struct FrameOutcome {
  double now = 0;
  double interval = 1.0 / 60;
  double nextEvent = kNever;   // earliest of pointer tracker, held-key sweep and animation clock
  int motionState = 0;         // nonzero while a reaction or head pet runs
  bool capture = false;        // capture configuration never sleeps
  int forcedFrames = 0;        // left after this frame
};

// After a rendered frame: records it and decides whether to sleep until the next event or to keep
// a steady cadence (restarting from now after a stall of more than two intervals).
void ScheduleNextFrame(FrameSchedule& schedule, const FrameOutcome& outcome);

// The single-shot wake-up timer of the loop is only reprogrammed when the due time changes.
struct TimerCommand {
  bool arm = false;              // false = cancel
  std::int64_t delay100ns = 0;   // relative due time when armed, at least 1
};

std::optional<TimerCommand> ProgramWakeTimer(double& programmedDue, double nextDue, double now);
