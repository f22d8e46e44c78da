/*
 * Runs one due frame: it polls input into a snapshot, updates the pet with it, flushes key labels,
 * and collects the outcome from which ScheduleNextFrame sets the next due time.
 */
#include "pet/app/frame_tick.h"

#include <algorithm>

#include "pet/app/frame_schedule.h"
#include "pet/behaviour/animation_clock.h"
#include "pet/behaviour/frame_update.h"
#include "pet/behaviour/input_state.h"
#include "pet/render/pet_state.h"

void RunFrameTick(PetState& pet, InputState& input, FrameSchedule& schedule, const FrameTick& tick) {
  const double now = tick.now;
  // Comes before the size check, so held keys are swept even while the window has no area.
  input.SweepHeldKeys(now);
  if (tick.width <= 0 || tick.height <= 0) {
    schedule.nextDue = now + 0.2;
    return;
  }
  FrameInput snapshot = input.PollPointer(now);
  if (tick.adjustInput) tick.adjustInput(snapshot);
  pet.Update(tick.width, tick.height, now, FrameStep(schedule, now), snapshot, true);
  if (tick.keyLabels) tick.flushKeyLabels();
  input.EndFrame();

  FrameOutcome outcome;
  outcome.now = now;
  outcome.interval = FrameInterval(tick.lowLoad);
  const Frame& frame = pet.frameState.current;
  // The earliest time wins; one that is not later than now keeps the loop from sleeping.
  outcome.nextEvent = std::min({input.PointerIdleNextTime(), input.SweepTime(),
                                NextAnimationTime(frame, now, outcome.interval, pet.frameState.tailNextTime)});
  outcome.motionState = MotionState(frame);
  outcome.capture = tick.capture;
  // Read after EndFrame, because the schedule wants the count left once this frame is done.
  outcome.forcedFrames = input.ForcedFrames();
  ScheduleNextFrame(schedule, outcome);
}
