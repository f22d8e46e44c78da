#include "pet/app/reference_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "pet/app/reference_inputs.h"
#include "pet/base/hresult.h"
#include "pet/behaviour/eye_and_blink.h"
#include "pet/render/logic/partial_redraw.h"
#include "pet/render/pet_state.h"

namespace {

constexpr int kPartialCheckFrames = 96;
// From just before a blink until it is over.
constexpr int kBlinkCheckFrames = 33;
// A blink window well after the typing, when the gaze has settled.
constexpr long long kLaterBlinkWindow = 3;
// A moment of the tail recording where the tail sways, so tail-only frames occur too.
constexpr double kSwayingTailTime = 28;
// A tail-composite frame blends the foreground layer instead of shading the scene; the two ways
// may round one step apart.
constexpr int kChannelTolerance = 2;

using Pixels = std::vector<std::uint8_t>;

Pixels ReadBackBuffer(PetRenderer& renderer) {
  Pixels pixels(std::size_t{renderer.width()} * renderer.height() * 4);
  ThrowIfFailed(renderer.ReadBackBuffer(pixels.data(), pixels.size()));
  return pixels;
}

// Largest channel difference inside the rectangle (left, top, right, bottom; top-left origin).
int MaxDifferenceInside(const Pixels& a, const Pixels& b, int width, int height, const Int4& rect) {
  const int left = std::clamp(rect.x, 0, width), right = std::clamp(rect.z, 0, width);
  const int top = std::clamp(rect.y, 0, height), bottom = std::clamp(rect.w, 0, height);
  int worst = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      for (int channel = 0; channel < 4; ++channel) {
        const std::size_t at = (std::size_t(y) * width + x) * 4 + channel;
        worst = std::max(worst, std::abs(int(a[at]) - int(b[at])));
      }
  return worst;
}

std::string ClassList(const std::set<int>& classes) {
  std::string list;
  for (int changeClass : classes) list += (list.empty() ? "" : " ") + std::to_string(changeClass);
  return list;
}

// ReadPixels rectangle (origin bottom-left, rows bottom first, R G B A) against the same pixels of
// the back buffer copy (rows top first, B G R A); counts the pixels that differ.
long CountMismatches(const Pixels& rectangle, unsigned x0, unsigned y0, unsigned width, unsigned height,
                     const Pixels& back, unsigned backWidth, unsigned backHeight) {
  long mismatches = 0;
  for (unsigned row = 0; row < height; ++row) {
    const unsigned backRow = backHeight - 1 - (y0 + row);
    for (unsigned column = 0; column < width; ++column) {
      const std::uint8_t* rgba = &rectangle[(std::size_t(row) * width + column) * 4];
      const std::uint8_t* bgra = &back[(std::size_t(backRow) * backWidth + x0 + column) * 4];
      if (rgba[0] != bgra[2] || rgba[1] != bgra[1] || rgba[2] != bgra[0] || rgba[3] != bgra[3]) ++mismatches;
    }
  }
  return mismatches;
}

}  // namespace

CheckResult CheckPartialFramesMatchFull(PetState& pet, int width, int height) {
  CheckResult result;
  result.name = "partial frames equal full frames";
  PetRenderer& renderer = *pet.renderer;
  pet.SetCameraMode(0);
  pet.Reset();
  renderer.MarkLayersDirty();
  const double tailTimeOffset = pet.frameState.tailTimeOffset;
  pet.frameState.tailTimeOffset = kSwayingTailTime;
  int partialFrames = 0, severalBoxes = 0, fewerElements = 0, composited = 0, blinkComposites = 0;
  int worst = 0;
  std::set<int> classes;
  const Int4 wholeFrame{0, 0, width, height};
  // Frame by frame the partial picture against a full redraw of the same frame block. The full
  // redraw then stays in the back buffer, so every partial frame starts from a correct picture.
  auto check = [&](double now, double step, const FrameInput& input) {
    pet.Update(width, height, now, step, input, true);
    const FrameReport report = renderer.lastFrame();
    if (!report.partial) return;
    ++partialFrames;
    severalBoxes += report.boxCount > 1 ? 1 : 0;
    composited += report.composited ? 1 : 0;
    blinkComposites += report.composited && pet.frameState.current.clockInput.z != 0 ? 1 : 0;
    for (int part = 0; part < report.partCount; ++part) fewerElements += ElementsOf(report.partBuilds[part]) != kAllElements;
    classes.insert(report.changeClass);
    const Pixels partial = ReadBackBuffer(renderer);
    ThrowIfFailed(renderer.RenderFrame(width, height, pet.frameState.current, kRenderAndPresent, 0, false));
    const Pixels full = ReadBackBuffer(renderer);
    worst = std::max(worst, MaxDifferenceInside(partial, full, width, height, wholeFrame));
  };
  for (int frame = 0; frame < kPartialCheckFrames; ++frame)
    check(frame / 60.0, frame == 0 ? 0.0 : 1 / 60.0, StillPointerTypingInput(frame));
  // Blinks with the pointer and keys at rest: frames where only the lids move, and frames where
  // the tail moves as well. The first blink comes while the gaze still settles; before a later
  // one a second of frames goes uncompared (a full redraw between them would break the row of
  // tail-only frames), so that it finds a tail foreground stored and composites the tail where
  // the lids cannot reach.
  for (const long long window : {0LL, kLaterBlinkWindow}) {
    const double blink = BlinkStart(window);
    const int uncompared = window == 0 ? 0 : 60;
    for (int frame = 0; frame < uncompared + kBlinkCheckFrames; ++frame) {
      const double now = blink - 0.1 + (frame - uncompared) / 60.0, step = frame == 0 ? 0.0 : 1 / 60.0;
      if (frame < uncompared)
        pet.Update(width, height, now, step, StillPointerInput(), true);
      else
        check(now, step, StillPointerInput());
    }
  }
  pet.frameState.tailTimeOffset = tailTimeOffset;
  result.passed = partialFrames > 0 && severalBoxes > 0 && blinkComposites > 0 && worst <= kChannelTolerance;
  result.detail = std::to_string(partialFrames) + " partial frames of " +
                  std::to_string(kPartialCheckFrames + 2 * kBlinkCheckFrames) + " (change classes " +
                  (classes.empty() ? std::string("none") : ClassList(classes)) + ", " + std::to_string(severalBoxes) +
                  " drawn in several boxes, " + std::to_string(fewerElements) +
                  " rectangles shaded by a build with fewer elements, " + std::to_string(composited) +
                  " drawn by the tail composite, " + std::to_string(blinkComposites) +
                  " of them while blinking), largest channel difference in the whole frame " +
                  std::to_string(worst);
  return result;
}

CheckResult CheckReadBacksAgree(PetState& pet) {
  CheckResult result;
  result.name = "ReadPixels and ReadBackBuffer agree";
  PetRenderer& renderer = *pet.renderer;
  const unsigned width = renderer.width(), height = renderer.height();
  const Pixels back = ReadBackBuffer(renderer);
  const bool drawn = std::any_of(back.begin(), back.end(), [](std::uint8_t value) { return value != 0; });

  Pixels whole(back.size());
  ThrowIfFailed(renderer.ReadPixels(0, 0, width, height, whole.data()));
  const long wholeMismatches = CountMismatches(whole, 0, 0, width, height, back, width, height);

  const unsigned x0 = 3, y0 = 5, innerWidth = width - 7, innerHeight = height - 9;
  Pixels inner(std::size_t{innerWidth} * innerHeight * 4);
  ThrowIfFailed(renderer.ReadPixels(x0, y0, innerWidth, innerHeight, inner.data()));
  const long innerMismatches = CountMismatches(inner, x0, y0, innerWidth, innerHeight, back, width, height);

  result.passed = drawn && wholeMismatches == 0 && innerMismatches == 0;
  result.detail = std::to_string(width) + "x" + std::to_string(height) + " frame" + (drawn ? "" : " is empty") +
                  ", " + std::to_string(wholeMismatches) + " pixels differ in the whole frame, " +
                  std::to_string(innerMismatches) + " in the inner rectangle";
  return result;
}

std::string ResultLine(const CheckResult& result) {
  return (result.passed ? "PASS " : "FAIL ") + result.name + ": " + result.detail;
}
