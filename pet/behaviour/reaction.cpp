/*
 * Runs a small state machine in one slot: idle, armed by a first hit, then reacting after a
 * second. An elapsed time above 0 marks a running reaction, during which presses are ignored.
 * While armed, hitClass is 1 and direction holds the time left.
 */
#include "pet/behaviour/reaction.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::uint32_t kLeftHeld = 1u << 0;
constexpr std::uint32_t kLeftPressed = 1u << 2;

bool Outside(float v) { return v < 0 || v > 1; }
}  // namespace

// Mixes the clock's bits so that close times can give different signs, while the same clock always
// gives the same one.
int ReactionDirection(float clock) {
  std::uint32_t v = std::bit_cast<std::uint32_t>(clock);
  v ^= v >> 16;
  v *= 0x7feb352du;
  v ^= v >> 15;
  v *= 0x846ca68bu;
  v ^= v >> 16;
  return (v & 1) ? 1 : -1;
}

void ReactionStep(const Frame& previous, Frame& frame, const FrameInput& input, int hitClass) {
  ReactionSlot r = ReadSlot(previous, kSlotReaction);
  const float dt = frame.clockInput.y;
  if (r.elapsed > 0) {
    r.elapsed += dt;
    if (r.elapsed >= kReactionSeconds) r.elapsed = r.hitClass = r.direction = 0;
  } else {
    // While armed, `direction` counts down the arming time.
    r.direction = std::max(r.direction - dt, 0.f);
    if (r.direction == 0) r.hitClass = 0;
    const bool pressOutsideWindow =
        (input.buttons & kLeftPressed) != 0 && (Outside(input.windowX) || Outside(input.windowY));
    if (input.pressFlag != 0 || pressOutsideWindow) {
      const bool reacting = hitClass == 1 || hitClass == 2;
      // A press that misses the cat, or one outside the window, disarms it.
      if (!reacting) {
        r.hitClass = 0;
        r.direction = 0;
      } else if (r.hitClass <= 0) {
        r.hitClass = 1;
        r.direction = kReactionArmingSeconds;
      } else {
        // Slightly above 0, so the next step takes the running branch.
        r.elapsed = 0.001f;
        r.hitClass = static_cast<float>(hitClass);
        r.leftHeld = 2;
        r.direction = static_cast<float>(ReactionDirection(frame.clockInput.x));
      }
    }
  }
  // The 2 set by a reaction lasts until the left button is up.
  r.leftHeld = (input.buttons & kLeftHeld) ? std::max(r.leftHeld, 1.f) : 0.f;
  WriteSlot(frame, kSlotReaction, r);
}
