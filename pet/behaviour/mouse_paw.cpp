/*
 * Animates the right paw on the drawn mouse and its two buttons by reading the previous frame's
 * slots and writing this frame's. Both steps need the frame's clockInput and desktopGaze filled in
 * beforehand. Pointer moves update a displacement around an anchor, which reaches the drawn
 * position only while the paw is on the mouse. The buttons use the paw's previous state, so the
 * order of the two steps within a frame does not matter.
 */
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

// Press rises at 22 per second and falls at 15, so a full press takes about 0.045 s and even a
// brief click stays down until its 0.085 s have run out.
ButtonChannel StepButton(ButtonChannel c, bool held, bool pressed, bool canClick, float dt) {
  // A button already held while the drawn one is up also gets the full minimum, as when the paw
  // arrives in the middle of a hold.
  if (pressed || (held && c.press < 0.001f)) c.timeLeft = std::max(kMinimumPressSeconds, c.timeLeft);
  float rate = -15;
  if (canClick) {
    if (held || c.timeLeft >= 0.0001f) rate = 22;
    // The time runs down only while the paw can click, so a click made before it reaches the mouse
    // is kept and shown on arrival.
    c.timeLeft = std::max(c.timeLeft - dt, 0.f);
  }
  c.press = std::clamp(c.press + rate * dt, 0.f, 1.f);
  return c;
}

// Counts a right-hand key from the previous frame's tracker or one just typed, so the paw leaves
// the mouse without waiting for the tracker. During a positive reaction a key of either hand
// counts.
bool TypingWithRightHand(const Frame& previous, const FrameInput& input, const PawActivity& activity) {
  if (activity.busyPaw == kRightPawBusy) return false;
  const TrackerKeySlot rightKey = ReadSlot(previous, kSlotRightKey);
  if (rightKey.key > 0 && rightKey.engagement > 0) return true;
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t key = (input.keysThisFrame >> (8 * i)) & 0xFF;
    if (key != 0 && (activity.positiveReaction || IsRightPawKey(key))) return true;
  }
  return false;
}
}  // namespace

// One factor for both axes keeps the direction of movement. With the anchor at (0.5, 0.5) the left
// limit is tightest, 43 / 62.5 = 0.688, so mx = 0 gives x = 62.5 * 0.688 = 43. The 0.001 floor
// avoids dividing by zero when the anchor lies on a desktop edge.
PadOffset PadOffsetFor(float mx, float my, float ax, float ay) {
  const float k = std::min({1.f, kPadLeft / std::max(0.001f, kPadWidth * ax),
                            kPadDown / std::max(0.001f, kPadHeight * ay),
                            kPadRight / std::max(0.001f, kPadWidth * (1 - ax)),
                            kPadUp / std::max(0.001f, kPadHeight * (1 - ay))});
  return {-kPadWidth * (mx - ax) * k, kPadHeight * (my - ay) * k};
}

void MouseButtonsStep(const Frame& previous, Frame& frame, const PawActivity& activity, bool reset) {
  const std::uint32_t b = activity.positiveReaction ? 0 : activity.buttons;
  const MousePawSlot paw = ReadSlot(previous, kSlotMousePaw);
  const float attention = frame.desktopGaze.z;
  const bool canClick =
      !reset && paw.onMouse >= 1 && attention >= 1 && ReadSlot(previous, kSlotRightKey).engagement <= 0;
  const float dt = frame.clockInput.y;
  const MouseButtonsSlot s = ReadSlot(previous, kSlotMouseButtons);
  const ButtonChannel left =
      StepButton({s.leftPress, s.leftMinimumPressLeft}, (b & 1) != 0, (b & 4) != 0, canClick, dt);
  const ButtonChannel right =
      StepButton({s.rightPress, s.rightMinimumPressLeft}, (b & 2) != 0, (b & 8) != 0, canClick, dt);
  WriteSlot(frame, kSlotMouseButtons, MouseButtonsSlot{left.press, right.press, left.timeLeft, right.timeLeft});
}

void MousePawStep(const Frame& previous, Frame& frame, const FrameInput& input, const PawActivity& activity,
                  bool reset) {
  MousePawSlot paw = ReadSlot(previous, kSlotMousePaw);
  MousePositionSlot position = ReadSlot(previous, kSlotMousePosition);
  MouseDisplacementSlot displacement = ReadSlot(previous, kSlotMouseDisplacement);
  const float mx = activity.desktopX, my = activity.desktopY;
  const float valid = activity.pointerValid ? 1.f : 0.f;

  if (reset || position.initialised < 0.5f) {
    // A busy mouse starts at 0, which lets the paw set out on the next step; otherwise it starts
    // rested. The anchor -1 means that none has been chosen yet.
    WriteSlot(frame, kSlotMousePaw, MousePawSlot{mx, my, activity.mouseBusy ? 0.f : kRested, 0});
    WriteSlot(frame, kSlotMousePosition, MousePositionSlot{0, 0, valid, 1});
    WriteSlot(frame, kSlotMouseDisplacement,
              activity.pointerValid ? MouseDisplacementSlot{0, 0, mx, my} : MouseDisplacementSlot{0, 0, -1, -1});
    return;
  }

  if (activity.moved) {
    // The first move sets the anchor to the pointer itself, so the offset starts at zero without a
    // jump.
    if (displacement.anchorX < 0) {
      displacement.anchorX = mx;
      displacement.anchorY = my;
    }
    const PadOffset offset = PadOffsetFor(mx, my, displacement.anchorX, displacement.anchorY);
    displacement.offsetX = offset.x;
    displacement.offsetY = offset.y;
  }

  const float attention = frame.desktopGaze.z;
  const bool typing = TypingWithRightHand(previous, input, activity);
  const bool rightPawTyping = ReadSlot(previous, kSlotRightKey).engagement > 0;
  // While the paw is away the drawn mouse stays put, though the displacement goes on following the
  // pointer.
  if (paw.onMouse >= 1 && attention >= 1 && !activity.positiveReaction && paw.sinceStop < 2 && !rightPawTyping &&
      !typing) {
    position.offsetX = displacement.offsetX;
    position.offsetY = displacement.offsetY;
  }
  if (activity.pointerValid) {
    paw.pointerX = mx;
    paw.pointerY = my;
  }
  position.pointerAvailable = valid;
  // This has to come before the test below: a rested paw withdraws there, unless movement or a
  // busy mouse sets the time back to 0.
  if (typing || activity.reaction) paw.sinceStop = kRested;

  bool grow = true;
  if (!activity.moved && !activity.mouseBusy) {
    if (paw.sinceStop < kRested && attention > 0) {
      // The cap of 0.12 s stays below kRested, so a still pointer alone does not take the paw off
      // the mouse.
      paw.sinceStop = std::min(paw.sinceStop + frame.clockInput.y, kPointerStopSeconds);
    } else {
      paw.sinceStop = kRested;
      grow = false;
    }
  } else {
    paw.sinceStop = 0;
  }

  const float dt = frame.clockInput.y;
  if (grow) {
    paw.onMouse = std::clamp(paw.onMouse + dt / 0.2f, 0.f, 1.f);
  } else {
    paw.onMouse = std::clamp(paw.onMouse - dt / (activity.positiveReaction ? 0.18f : 0.26f), 0.f, 1.f);
    // Without attention the paw is off the mouse at once; a positive reaction lets it withdraw
    // gradually.
    if (attention <= 0 && !activity.positiveReaction) paw.onMouse = 0;
  }

  WriteSlot(frame, kSlotMousePaw, paw);
  WriteSlot(frame, kSlotMousePosition, position);
  WriteSlot(frame, kSlotMouseDisplacement, displacement);
}
