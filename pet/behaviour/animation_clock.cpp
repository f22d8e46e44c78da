#include "pet/behaviour/animation_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pet/behaviour/eye_and_blink.h"

namespace {
constexpr double kBlinkSeconds = 0.36;

double NextBlinkStart(double now) {
  const long long n = static_cast<long long>(std::floor(now / 4));
  const double start = BlinkStart(n);
  return now >= start + kBlinkSeconds ? BlinkStart(n + 1) : start;
}

// How long until a paw moves again: a paw striking or holding a key is still, a hovering paw
// waits for its hover to end, any other engaged paw moves every frame.
double PawWait(const TrackerKeySlot& key, double frameInterval) {
  if (key.engagement <= 0 || key.onePlusRelease <= 1) return std::numeric_limits<double>::infinity();
  const bool hovering =
      key.key > 0 && key.engagement == 1 && key.onePlusRelease >= 1.125f && key.onePlusRelease < 2.125f;
  return hovering ? std::max(frameInterval, 2.125 - key.onePlusRelease) : frameInterval;
}
}  // namespace

double NextAnimationTime(const Frame& frame, double now, double frameInterval, double tailNextTime) {
  const double blink = NextBlinkStart(now) - frameInterval;
  const double paws = now + std::min(PawWait(ReadSlot(frame, kSlotLeftKey), frameInterval),
                                     PawWait(ReadSlot(frame, kSlotRightKey), frameInterval));
  const double tail = std::max(tailNextTime, now + frameInterval);
  return std::min({blink, paws, tail});
}
