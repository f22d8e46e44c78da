#include "pet/behaviour/busy_paw.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kLeftButtonBits = 0b0101;  // held and pressed
constexpr float kPointerStopSeconds = 0.12f;
}  // namespace

PawActivity ReadPawActivity(const Frame& previous, const Frame& current, const FrameInput& input, bool reset) {
  const Float4& paw = previous.feedback[kSlotMousePaw];
  const Float4& position = previous.feedback[kSlotMousePosition];
  const Float4& buttons = previous.feedback[kSlotMouseButtons];
  const Float4& reaction = previous.feedback[kSlotReaction];
  const float dt = current.clockInput.y;

  PawActivity a;
  a.pointerValid = input.desktopX >= 0 && input.desktopY >= 0;
  a.desktopX = std::clamp(current.mouseInput.x / std::max(current.resolution.x, 1.f), 0.f, 1.f);
  a.desktopY = std::clamp(current.mouseInput.y / std::max(current.resolution.y, 1.f), 0.f, 1.f);
  a.reaction = reaction.x > 0;
  a.positiveReaction = a.reaction && reaction.z > 0;
  a.negativeReaction = a.reaction && reaction.z < 0;

  a.buttons = input.buttons;
  if (a.reaction || reaction.w > 1.5f) a.buttons &= ~kLeftButtonBits;
  a.mouseBusy = (!a.positiveReaction && a.buttons != 0) || buttons.z > 0 || buttons.w > 0;

  a.moved = a.pointerValid && (position.z < 0.5f || a.desktopX != paw.x || a.desktopY != paw.y);
  if (a.reaction) a.moved = false;

  a.busyPaw = kRightPawBusy;
  if (!a.negativeReaction && !a.mouseBusy &&
      (reset || position.w <= 0.5f || (!a.moved && paw.z + dt >= kPointerStopSeconds)))
    a.busyPaw = kNoPawBusy;
  if (a.positiveReaction) a.busyPaw = kLeftPawBusy;
  return a;
}
