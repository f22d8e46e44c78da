/*
 * Shapes the head pet from the seconds since its start (a) and since its cancel (b, negative for
 * none). Two delayed waves give the strokes, and the envelope in headPet.w falls to 0 to signal
 * the end.
 */
#include "pet/behaviour/head_pet.h"

#include <cmath>
#include <numbers>

#include "pet/base/float4.h"

namespace {
constexpr double kPetSeconds = 3.09;
constexpr double kCancelSeconds = 0.18;
constexpr double kStrokeSeconds = 2.44;
constexpr double kTiltPerWave = 0.04886922;  // 2.8 degrees

// Two strokes over 2.44 s with soft ends, starting `start` seconds into the pet.
double Wave(double a, double start) {
  const double x = (a - start) / kStrokeSeconds;
  if (x <= 0 || x >= 1) return 0;
  // The sine runs two full cycles; the Smoothstep factors soften the first and last 12 percent.
  return std::sin(4 * std::numbers::pi * x) * Smoothstep(x / 0.12) * Smoothstep((1 - x) / 0.12);
}
}  // namespace

void HeadPetStep(Frame& frame, double a, double b) {
  if (a < 0 || a >= kPetSeconds || b >= kCancelSeconds) {
    frame.headPet = {};
    return;
  }
  const double cancelFade = b < 0 ? 1 : 1 - Smoothstep(b / kCancelSeconds);
  // The closing fade begins at 2.69 s, just as the later wave ends (0.25 + 2.44).
  const double envelope = Smoothstep((kPetSeconds - a) / 0.4) * cancelFade;
  const double fadeIn = Smoothstep(a / 0.35);
  frame.headPet = {static_cast<float>(fadeIn * envelope), static_cast<float>(0.8 * Wave(a, 0.17) * cancelFade),
                   static_cast<float>(Wave(a, 0.25)), static_cast<float>(envelope)};
  // The tilt mirrors with the anchor's side and peaks at 0.8 * 2.8 = 2.24 degrees.
  const double tilt = (frame.petAnchor.x < 0 ? -1 : 1) * frame.headPet.y * kTiltPerWave;
  frame.petAnchor.z = static_cast<float>(std::cos(tilt));
  frame.petAnchor.w = static_cast<float>(std::sin(tilt));
}
