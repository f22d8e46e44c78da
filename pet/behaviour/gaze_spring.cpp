/*
 * Moves the eye target towards the pointer, the held typing point or, with no pointer, the window
 * centre. Both axes run through the same spring solution, and position and velocity are carried
 * between frames in the gaze slot.
 */
#include "pet/behaviour/gaze_spring.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kGazeOmega = 13;
}

SpringState StepSpring(double target, double position, double velocity, double omega, double step, bool snap) {
  if (snap) return {target, 0};
  const double decay = std::exp(-omega * step);
  const double d = (position - target) * omega + velocity;
  // From rest at 0 towards 1 with omega 13, a 0.1 s step gives d = -13 and decay 0.273, so the
  // position reaches about 0.373.
  SpringState next{(position - target + d * step) * decay + target, (velocity - step * omega * d) * decay};
  // Ends the endless exponential approach. Velocity is tested too, so a fast pass through the
  // target is not stopped.
  if (std::abs(next.position - target) < 1e-6 && std::abs(next.velocity) < 1e-5) next = {target, 0};
  return next;
}

void GazeStep(const Frame& previous, Frame& frame, const FrameInput& input, bool reset) {
  const bool pointerValid = input.desktopX >= 0 && input.desktopY >= 0;
  const TypingGazeSlot typingGaze = ReadSlot(previous, kSlotTypingGaze);
  const TrackerKeySlot focusKey = ReadSlot(previous, kSlotFocusKey);
  float targetX = 0.5f, targetY = 0.5f;
  if (pointerValid) {
    targetX = input.windowX;
    targetY = input.windowY;
    const bool typing = focusKey.sinceStrike < 0.32f || focusKey.onePlusRelease < 1.1f;
    // A held point of -1, -1 counts as none, and the pointer stays the target.
    const bool heldPointKnown = !(typingGaze.x == -1 && typingGaze.y == -1);
    if (typingGaze.initialised > 0.5f && typing && heldPointKnown) {
      targetX = typingGaze.x;
      targetY = typingGaze.y;
    }
  }
  const double step = std::clamp(static_cast<double>(frame.clockInput.y), 0.0, 1.0);
  const GazeSpringSlot spring = ReadSlot(previous, kSlotGazeSpring);
  const SpringState x = StepSpring(targetX, spring.x, spring.velocityX, kGazeOmega, step, reset);
  const SpringState y = StepSpring(targetY, spring.y, spring.velocityY, kGazeOmega, step, reset);
  WriteSlot(frame, kSlotGazeSpring,
            GazeSpringSlot{static_cast<float>(x.position), static_cast<float>(y.position),
                           static_cast<float>(x.velocity), static_cast<float>(y.velocity)});
}
