#include "pet/behaviour/reaction.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::uint32_t kLeftHeld = 1u << 0;
constexpr std::uint32_t kLeftPressed = 1u << 2;

bool Outside(float v) { return v < 0 || v > 1; }
}  // namespace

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
  Float4 r = previous.feedback[kSlotReaction];
  const float dt = frame.clockInput.y;
  if (r.x > 0) {
    r.x += dt;
    if (r.x >= kReactionSeconds) r.x = r.y = r.z = 0;
  } else {
    r.z = std::max(r.z - dt, 0.f);
    if (r.z == 0) r.y = 0;
    const bool pressOutsideWindow =
        (input.buttons & kLeftPressed) != 0 && (Outside(input.windowX) || Outside(input.windowY));
    if (input.pressFlag != 0 || pressOutsideWindow) {
      const bool reacting = hitClass == 1 || hitClass == 2;
      if (!reacting) {
        r.y = 0;
        r.z = 0;
      } else if (r.y <= 0) {
        r.y = 1;
        r.z = kReactionArmingSeconds;
      } else {
        r.x = 0.001f;
        r.y = static_cast<float>(hitClass);
        r.w = 2;
        r.z = static_cast<float>(ReactionDirection(frame.clockInput.x));
      }
    }
  }
  r.w = (input.buttons & kLeftHeld) ? std::max(r.w, 1.f) : 0.f;
  frame.feedback[kSlotReaction] = r;
}
