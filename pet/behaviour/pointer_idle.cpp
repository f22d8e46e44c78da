/*
 * Measures the time since the pointer last moved or a button was used: after 3 s idleness rises
 * over 0.45 s, and new activity brings it back down over 0.16 s. Each poll also tells when the
 * next one is needed.
 */
#include "pet/behaviour/pointer_idle.h"

#include <limits>

#include "pet/base/float4.h"

namespace {
constexpr double kRestSeconds = 3;
constexpr double kFadeSeconds = 0.45;
constexpr double kWakeSeconds = 0.16;

double IdlenessAfterRest(double now, double lastActivity) {
  return Smoothstep((now - lastActivity - kRestSeconds) / kFadeSeconds);
}
}  // namespace

PointerIdleAnswer PointerIdleTracker::Poll(std::int32_t screenX, std::int32_t screenY, double now,
                                           std::uint32_t buttons) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  if (!started_) {
    started_ = true;
    lastX_ = screenX;
    lastY_ = screenY;
    lastActivity_ = now;
  } else {
    // A release counts as activity too, so the rest is timed from the moment the button comes up.
    const bool moved = screenX != lastX_ || screenY != lastY_;
    const bool released = (buttons & 3) == 0 && buttonsHeld_;
    if (moved || buttons != 0 || released) {
      // The fade back starts from the idleness reached so far, so it must be taken before
      // lastActivity_ is overwritten. A long gap between polls during a hold is not rest.
      if (!buttonsHeld_ && now >= lastActivity_ + kRestSeconds) {
        wakeTime_ = now;
        idlenessAtWake_ = IdlenessAfterRest(now, lastActivity_);
      }
      lastActivity_ = now;
      lastX_ = screenX;
      lastY_ = screenY;
    }
  }
  buttonsHeld_ = (buttons & 3) != 0;

  PointerIdleAnswer answer;
  if (now >= lastActivity_ + kRestSeconds) {
    answer.idleness = IdlenessAfterRest(now, lastActivity_);
    // Returning now asks for another frame at once while the fade is running.
    answer.nextFrameTime = now < lastActivity_ + kRestSeconds + kFadeSeconds ? now : kNever;
  } else if (idlenessAtWake_ > 0 && now < wakeTime_ + kWakeSeconds) {
    answer.idleness = (1 - Smoothstep((now - wakeTime_) / kWakeSeconds)) * idlenessAtWake_;
    answer.nextFrameTime = now;
  } else {
    answer.idleness = 0;
    answer.nextFrameTime = buttonsHeld_ ? kNever : lastActivity_ + kRestSeconds;
  }
  nextFrameTime_ = answer.nextFrameTime;
  return answer;
}
