/*
 * Picks the eye target from the pointer or the held typing point, and computes the blink from the
 * clock alone. Each window number seeds the blink's start and its three durations, so no blink
 * state is stored.
 */
#include "pet/behaviour/eye_and_blink.h"

#include <cmath>

#include "pet/base/float4.h"

namespace {
constexpr long long kModulus = 4093;
constexpr double kWindowSeconds = 4;

// The second remainder keeps negative k in range: Mod(-1, 4093) is 4092.
long long Mod(long long k, long long m) { return ((k % m) + m) % m; }
}  // namespace

double BlinkRandom(long long k) {
  const long long h = (Mod(k, kModulus) * 197 + 149) % kModulus;
  return static_cast<double>(h * h % kModulus) / kModulus;
}

double BlinkStart(long long window) {
  // Starts fall 0.64 to 2.56 s into the window; window 0 draws about 0.424 and starts near 1.45 s.
  return kWindowSeconds * window + (BlinkRandom(window) * 0.48 + 0.16) * kWindowSeconds;
}

double BlinkAt(double t) {
  // A blink lasts under 0.35 s and so ends inside its own window; no neighbouring window needs
  // checking.
  const long long n = static_cast<long long>(std::floor(t / kWindowSeconds));
  const double u = t - BlinkStart(n);
  const double closing = BlinkRandom(n + 41) * 0.027 + 0.085;
  const double closed = BlinkRandom(n + 83) * 0.016 + 0.027;
  const double opening = BlinkRandom(n + 127) * 0.05 + 0.14;
  return (1 - Smoothstep((u - (closed + closing)) / opening)) * Smoothstep(u / closing);
}

void EyeAndBlink(Frame& frame) {
  frame.eyeCursor = frame.desktopGaze;
  const TypingGazeSlot typingGaze = ReadSlot(frame, kSlotTypingGaze);
  const TrackerKeySlot focusKey = ReadSlot(frame, kSlotFocusKey);
  if (typingGaze.initialised >= 0.5f && (focusKey.sinceStrike < 0.32f || focusKey.onePlusRelease < 1.1f)) {
    frame.eyeCursor.x = typingGaze.x;
    frame.eyeCursor.y = typingGaze.y;
  }
  frame.clockInput.z = static_cast<float>(BlinkAt(frame.clockInput.x));
}
