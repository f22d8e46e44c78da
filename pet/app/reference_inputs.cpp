/*
 * Computes the pointer, key and button state of a scripted run from the frame number alone, with
 * nothing carried over between calls, so a run can be repeated exactly.
 */
#include "pet/app/reference_inputs.h"

#include <cmath>

namespace {
// Folding one key into an empty KeyPair gives the key itself.
constexpr KeyPair kKeyA = 65;

void PlacePointer(FrameInput& input, float desktopX, float desktopY, float windowX, float windowY) {
  input.desktopX = desktopX;
  input.desktopY = desktopY;
  input.windowX = windowX;
  input.windowY = windowY;
}
}  // namespace

FrameInput BenchmarkInput(int frame) {
  FrameInput input;
  // The sine keeps x within 0.03 to 0.97 and the cosine below keeps y within 0.06 to 0.94, so the
  // pointer never reaches an edge.
  const float x = static_cast<float>(0.5 + 0.47 * std::sin(0.111 * frame));
  const float y = static_cast<float>(0.5 + 0.44 * std::cos(0.073 * frame));
  PlacePointer(input, x, y, x, y);
  input.idleness = 1;  // attention 0
  const int phase = frame % 24;
  // The strike is set on one frame and the hold on ten: frame 26 has phase 2 and strikes, and
  // frames 26 to 35 hold.
  if (phase == 2) input.keysThisFrame = kKeyA;
  if (phase >= 2 && phase <= 11) input.keysHeld = kKeyA;
  if (frame % 48 == 16) input.buttons = 1;
  return input;
}

FrameInput CaptureOnceInput(int frame) {
  FrameInput input;
  PlacePointer(input, 0.5f + 0.005f * frame, 0.55f, 0.5f + 0.01f * frame, 0.65f);
  if (frame == 24) input.keysThisFrame = kKeyA;
  if (frame >= 24) input.keysHeld = kKeyA;
  return input;
}

FrameInput StillPointerInput() {
  FrameInput input;
  PlacePointer(input, 0.5f, 0.5f, 0.5f, 0.5f);
  return input;
}

FrameInput StillPointerTypingInput(int frame) {
  FrameInput input = StillPointerInput();
  const int phase = frame % 30;
  if (phase == 10) input.keysThisFrame = kKeyA;
  if (phase >= 10 && phase < 18) input.keysHeld = kKeyA;
  return input;
}
