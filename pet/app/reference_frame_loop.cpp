#include "pet/app/reference_frame_loop.h"

#include <algorithm>
#include <cmath>

#include "pet/app/pet_state.h"
#include "pet/behaviour/animation_clock.h"
#include "pet/behaviour/behaviour_step.h"
#include "pet/behaviour/frame_update.h"

ReferenceFrameLoop::ReferenceFrameLoop(PetState& pet, RenderedFrameObserver observer)
    : pet_(pet), observer_(std::move(observer)) {}

void ReferenceFrameLoop::SetClientSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void ReferenceFrameLoop::Show(double now) {
  pet_.Reset();
  schedule_.lastFrameTime = 0;
  schedule_.sleeping = true;
  KeepAwake(now, 0.3);
}

void ReferenceFrameLoop::MovePointer(double now, const SimulatedPointer& pointer) {
  const bool moved = pointer.available &&
                     (!pointer_.available || pointer.desktopX != pointer_.desktopX || pointer.desktopY != pointer_.desktopY);
  pointer_ = pointer;
  if (!moved) return;
  forcedFrames_ = 6;
  KeepAwake(now, 0.6);
}

void ReferenceFrameLoop::KeepAwake(double now, double seconds) {
  if (const std::optional<double> slept = ::KeepAwake(schedule_, now, seconds))
    CatchUpSleep(pet_.frameState.current, *slept);
}

FrameInput ReferenceFrameLoop::PollInput(double now) {
  FrameInput input;
  if (!pointer_.available) return input;
  input.desktopX = pointer_.desktopX;
  input.desktopY = pointer_.desktopY;
  input.windowX = pointer_.windowX;
  input.windowY = pointer_.windowY;
  const auto screenX = static_cast<std::int32_t>(std::lround(pointer_.desktopX * (kSimulatedScreenWidth - 1)));
  const auto screenY = static_cast<std::int32_t>(std::lround((1 - pointer_.desktopY) * (kSimulatedScreenHeight - 1)));
  input.idleness = static_cast<float>(pointerIdle_.Poll(screenX, screenY, now, input.buttons).idleness);
  return input;
}

void ReferenceFrameLoop::RenderFrame(double now) {
  const FrameInput input = PollInput(now);
  const double step = FrameStep(schedule_, now);
  pet_.Update(width_, height_, now, step, input, true);
  if (forcedFrames_ > 0) --forcedFrames_;

  FrameOutcome outcome;
  outcome.now = now;
  outcome.interval = FrameInterval(lowLoad_);
  const Frame& frame = pet_.frameState.current;
  const double pointerEvent = pointer_.available ? pointerIdle_.NextFrameTime() : kNever;
  outcome.nextEvent = std::min(pointerEvent,
                               NextAnimationTime(frame, now, outcome.interval, pet_.frameState.tailNextTime));
  outcome.motionState = MotionState(frame);
  outcome.forcedFrames = forcedFrames_;
  const bool wasSleeping = schedule_.sleeping;
  ScheduleNextFrame(schedule_, outcome);
  if (schedule_.sleeping && !wasSleeping) ++sleeps_;

  lastRendered_ = now;
  renderedAny_ = true;
  observer_(now, step);
}

void ReferenceFrameLoop::Run(double from, double end) {
  double now = from;
  while (true) {
    if (FrameIsDue(schedule_, true, now)) RenderFrame(now);
    const double due = std::max(now, schedule_.nextDue);
    if (due >= end) return;
    now = due;
  }
}
