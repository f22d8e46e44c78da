#include "pet/behaviour/mouse_paw.h"

#include <algorithm>
#include <cstdint>

#include "pet/behaviour/typing_cells.h"

namespace {
constexpr float kPadWidth = 125, kPadHeight = 78;
constexpr float kPadLeft = 43, kPadDown = 32, kPadRight = 90, kPadUp = 39;
constexpr float kMinimumPressSeconds = 0.085f;
constexpr float kPointerStopSeconds = 0.12f;
constexpr float kRested = 3;

struct ButtonChannel {
  float press;     // 0..1
  float timeLeft;  // minimum-press time left
};

ButtonChannel StepButton(ButtonChannel c, bool held, bool pressed, bool canClick, float dt) {
  if (pressed || (held && c.press < 0.001f)) c.timeLeft = std::max(kMinimumPressSeconds, c.timeLeft);
  float rate = -15;
  if (canClick) {
    if (held || c.timeLeft >= 0.0001f) rate = 22;
    c.timeLeft = std::max(c.timeLeft - dt, 0.f);
  }
  c.press = std::clamp(c.press + rate * dt, 0.f, 1.f);
  return c;
}

bool TypingWithRightHand(const Frame& previous, const FrameInput& input, const PawActivity& activity) {
  if (activity.busyPaw == kRightPawBusy) return false;
  const Float4& rightKey = previous.feedback[kSlotRightKey];
  if (rightKey.x > 0 && rightKey.z > 0) return true;
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t key = (input.keysThisFrame >> (8 * i)) & 0xFF;
    if (key != 0 && (activity.positiveReaction || IsRightPawKey(key))) return true;
  }
  return false;
}
}  // namespace

PadOffset PadOffsetFor(float mx, float my, float ax, float ay) {
  const float k = std::min({1.f, kPadLeft / std::max(0.001f, kPadWidth * ax),
                            kPadDown / std::max(0.001f, kPadHeight * ay),
                            kPadRight / std::max(0.001f, kPadWidth * (1 - ax)),
                            kPadUp / std::max(0.001f, kPadHeight * (1 - ay))});
  return {-kPadWidth * (mx - ax) * k, kPadHeight * (my - ay) * k};
}

void MouseButtonsStep(const Frame& previous, Frame& frame, const PawActivity& activity, bool reset) {
  const std::uint32_t b = activity.positiveReaction ? 0 : activity.buttons;
  const Float4& paw = previous.feedback[kSlotMousePaw];
  const float attention = frame.desktopGaze.z;
  const bool canClick = !reset && paw.w >= 1 && attention >= 1 && previous.feedback[kSlotRightKey].z <= 0;
  const float dt = frame.clockInput.y;
  Float4 s = previous.feedback[kSlotMouseButtons];
  const ButtonChannel left = StepButton({s.x, s.z}, (b & 1) != 0, (b & 4) != 0, canClick, dt);
  const ButtonChannel right = StepButton({s.y, s.w}, (b & 2) != 0, (b & 8) != 0, canClick, dt);
  frame.feedback[kSlotMouseButtons] = {left.press, right.press, left.timeLeft, right.timeLeft};
}

void MousePawStep(const Frame& previous, Frame& frame, const FrameInput& input, const PawActivity& activity,
                  bool reset) {
  Float4 paw = previous.feedback[kSlotMousePaw];
  Float4 position = previous.feedback[kSlotMousePosition];
  Float4 displacement = previous.feedback[kSlotMouseDisplacement];
  const float mx = activity.desktopX, my = activity.desktopY;
  const float valid = activity.pointerValid ? 1.f : 0.f;

  if (reset || position.w < 0.5f) {
    frame.feedback[kSlotMousePaw] = {mx, my, activity.mouseBusy ? 0.f : kRested, 0};
    frame.feedback[kSlotMousePosition] = {0, 0, valid, 1};
    frame.feedback[kSlotMouseDisplacement] =
        activity.pointerValid ? Float4{0, 0, mx, my} : Float4{0, 0, -1, -1};
    return;
  }

  if (activity.moved) {
    if (displacement.z < 0) {
      displacement.z = mx;
      displacement.w = my;
    }
    const PadOffset offset = PadOffsetFor(mx, my, displacement.z, displacement.w);
    displacement.x = offset.x;
    displacement.y = offset.y;
  }

  const float attention = frame.desktopGaze.z;
  const bool typing = TypingWithRightHand(previous, input, activity);
  const bool rightPawTyping = previous.feedback[kSlotRightKey].z > 0;
  if (paw.w >= 1 && attention >= 1 && !activity.positiveReaction && paw.z < 2 && !rightPawTyping && !typing) {
    position.x = displacement.x;
    position.y = displacement.y;
  }
  if (activity.pointerValid) {
    paw.x = mx;
    paw.y = my;
  }
  position.z = valid;
  if (typing || activity.reaction) paw.z = kRested;

  bool grow = true;
  if (!activity.moved && !activity.mouseBusy) {
    if (paw.z < kRested && attention > 0) {
      paw.z = std::min(paw.z + frame.clockInput.y, kPointerStopSeconds);
    } else {
      paw.z = kRested;
      grow = false;
    }
  } else {
    paw.z = 0;
  }

  const float dt = frame.clockInput.y;
  if (grow) {
    paw.w = std::clamp(paw.w + dt / 0.2f, 0.f, 1.f);
  } else {
    paw.w = std::clamp(paw.w - dt / (activity.positiveReaction ? 0.18f : 0.26f), 0.f, 1.f);
    if (attention <= 0 && !activity.positiveReaction) paw.w = 0;
  }

  frame.feedback[kSlotMousePaw] = paw;
  frame.feedback[kSlotMousePosition] = position;
  frame.feedback[kSlotMouseDisplacement] = displacement;
}
