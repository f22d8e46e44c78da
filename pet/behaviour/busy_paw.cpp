/*
 * Decides which paw is occupied this frame by weighing the reaction, the mouse buttons and pointer
 * movement. It reads last frame's slots and writes none, so the steps that follow share one
 * answer.
 */
#include "pet/behaviour/busy_paw.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kLeftButtonBits = 0b0101;  // held and pressed
constexpr float kPointerStopSeconds = 0.12f;
}  // namespace

PawActivity ReadPawActivity(const Frame& previous, const Frame& current, const FrameInput& input, bool reset) {
  const MousePawSlot paw = ReadSlot(previous, kSlotMousePaw);
  const MousePositionSlot position = ReadSlot(previous, kSlotMousePosition);
  const MouseButtonsSlot buttons = ReadSlot(previous, kSlotMouseButtons);
  const ReactionSlot reaction = ReadSlot(previous, kSlotReaction);
  const float dt = current.clockInput.y;

  PawActivity a;
  a.pointerValid = input.desktopX >= 0 && input.desktopY >= 0;
  // The divisor is at least 1, so a zero resolution cannot divide by zero.
  a.desktopX = std::clamp(current.mouseInput.x / std::max(current.resolution.x, 1.f), 0.f, 1.f);
  a.desktopY = std::clamp(current.mouseInput.y / std::max(current.resolution.y, 1.f), 0.f, 1.f);
  a.reaction = reaction.elapsed > 0;
  a.positiveReaction = a.reaction && reaction.direction > 0;
  a.negativeReaction = a.reaction && reaction.direction < 0;

  a.buttons = input.buttons;
  // Both the held and the pressed bit go, so the press behind a reaction does not also work the
  // mouse.
  if (a.reaction || reaction.leftHeld > 1.5f) a.buttons &= ~kLeftButtonBits;
  a.mouseBusy = (!a.positiveReaction && a.buttons != 0) || buttons.leftMinimumPressLeft > 0 ||
                buttons.rightMinimumPressLeft > 0;

  a.moved = a.pointerValid &&
            (position.pointerAvailable < 0.5f || a.desktopX != paw.pointerX || a.desktopY != paw.pointerY);
  if (a.reaction) a.moved = false;

  a.busyPaw = kRightPawBusy;
  // The right paw is freed only after a pause: sinceStop 0.11 plus dt 0.016 passes 0.12.
  if (!a.negativeReaction && !a.mouseBusy &&
      (reset || position.initialised <= 0.5f || (!a.moved && paw.sinceStop + dt >= kPointerStopSeconds)))
    a.busyPaw = kNoPawBusy;
  // Comes last because a positive reaction overrides either result above.
  if (a.positiveReaction) a.busyPaw = kLeftPawBusy;
  return a;
}
