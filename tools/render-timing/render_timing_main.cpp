// Measures the median GPU time of 128 frames of each kind the renderer draws: a full frame, a
// partial head frame, a partial paw-band frame and a tail-composite frame, for the window widths
// given (default 336 and 504, at the pet's 4:3 client shape), and prints them with their ratio
// to the full frame. A second run waits for each frame to finish and reports the median wall
// time, which on a software rasterizer is the more telling number.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_renderer.h"
#include "platform/gl_headless_surface.h"

namespace {

struct Measured {
  const char* kind;
  double medianMicroseconds;
  double medianWallMicroseconds;
  int partialFrames;
  int compositedFrames;
};

// Frame n of a kind: the frame and its change class.
using FrameMaker = std::function<Frame(int n, int& changeClass)>;

HRESULT Measure(PetRenderer& renderer, unsigned width, unsigned height, const Frame& base, const FrameMaker& make,
                const char* kind, Measured& out) {
  // Two warm-up frames: the full first frame with its bakes, and one that arms the composite.
  int changeClass = kChangeAll;
  HRESULT hr = renderer.RenderFrame(width, height, base, kRenderPartialAllowed, kChangeAll, false);
  for (int n = 0; n < 2 && Succeeded(hr); ++n) {
    const Frame frame = make(n, changeClass);
    hr = renderer.RenderFrame(width, height, frame, kRenderPartialAllowed, changeClass, false);
  }
  if (Succeeded(hr)) hr = renderer.BeginGpuTiming();
  out = Measured{kind, 0, 0, 0, 0};
  for (int n = 0; n < 128 && Succeeded(hr); ++n) {
    const Frame frame = make(n + 2, changeClass);
    hr = renderer.RenderFrame(width, height, frame, kRenderPartialAllowed, changeClass, false);
    out.partialFrames += renderer.lastFrame().partial;
    out.compositedFrames += renderer.lastFrame().composited;
  }
  double times[128];
  if (Succeeded(hr)) hr = renderer.EndGpuTiming(times);
  if (Failed(hr)) return hr;
  std::sort(std::begin(times), std::end(times));
  out.medianMicroseconds = (times[63] + times[64]) / 2;

  for (int n = 0; n < 128 && Succeeded(hr); ++n) {
    const Frame frame = make(n + 2, changeClass);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    hr = renderer.RenderFrame(width, height, frame, kRenderPartialAllowed, changeClass, false);
    glFinish();
    times[n] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  if (Failed(hr)) return hr;
  std::sort(std::begin(times), std::end(times));
  out.medianWallMicroseconds = (times[63] + times[64]) / 2;
  return S_OK;
}

HRESULT MeasureWidth(unsigned width, const TailRecording& recording) {
  const unsigned height = width * 3 / 4;
  std::unique_ptr<GlSurface> surface;
  HRESULT hr = GlHeadlessSurface::Create(surface);
  std::unique_ptr<PetRenderer> renderer;
  if (Succeeded(hr)) hr = PetRenderer::CreateRenderer(std::move(surface), renderer);
  if (Failed(hr)) return hr;

  Frame base{};
  for (Float4& v : base.nativeShape) v = Float4{1, 1, 1, 1};
  base.clockInput = Float4{1, 1.0f / 60, 0, 1};
  base.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  base.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  StageLayout layout;
  FitStage(base, static_cast<int>(width), static_cast<int>(height), layout);
  TailStep(base, 0, recording);
  hr = renderer->SetStageLayout(layout, false);
  if (Failed(hr)) return hr;

  const FrameMaker head = [&](int n, int& changeClass) {
    Frame f = base;
    f.eyeCursor.x = 0.3f + 0.4f * static_cast<float>(n % 2);
    f.keyFocus = Float4{700.0f + 200.0f * static_cast<float>(n % 2), 900, 1, 0};
    changeClass = kChangeHead;
    return f;
  };
  const FrameMaker paws = [&](int n, int& changeClass) {
    Frame f = base;
    f.handData[0] = Float4{900.0f + static_cast<float>(n % 2) * 20, 860, 0, 1};
    f.handData[4] = Float4{600, 860.0f - static_cast<float>(n % 2) * 20, 0, 1};
    changeClass = kChangePaws;
    return f;
  };
  // Full frames of the same poses as the partial ones, so only the shaded area differs.
  const FrameMaker full = [&](int n, int& changeClass) {
    Frame f = n % 4 < 2 ? head(n, changeClass) : paws(n, changeClass);
    changeClass = kChangeAll;
    return f;
  };
  const FrameMaker tail = [&](int n, int& changeClass) {
    Frame f = base;
    TailStep(f, 0, recording);
    for (Float4& knot : f.nativeTailKnots) knot.x += 0.5f * static_cast<float>(n % 2);
    f.nativeTailDirty = base.nativeTailDirty;  // the tail stays inside one box
    f.nativeTailDirty.z += 1;
    changeClass = kChangeTailOnly;
    return f;
  };

  Measured results[4];
  const std::pair<const char*, const FrameMaker*> kinds[4] = {
      {"full", &full}, {"partial head", &head}, {"partial paws", &paws}, {"tail composite", &tail}};
  for (int i = 0; i < 4; ++i) {
    hr = Measure(*renderer, width, height, base, *kinds[i].second, kinds[i].first, results[i]);
    if (Failed(hr)) return hr;
  }
  std::printf("%u x %u (%s)\n", width, height, renderer->adapterDescription().c_str());
  for (const Measured& m : results)
    std::printf("  %-15s GPU %9.1f us (%5.3f of full)  wall %9.1f us (%5.3f of full)  %d partial, %d composited\n",
                m.kind, m.medianMicroseconds, m.medianMicroseconds / results[0].medianMicroseconds,
                m.medianWallMicroseconds, m.medianWallMicroseconds / results[0].medianWallMicroseconds,
                m.partialFrames, m.compositedFrames);
  return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> widths;
  for (int i = 1; i < argc; ++i) widths.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
  if (widths.empty()) widths = {336, 504};
  const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  for (unsigned width : widths) {
    const HRESULT hr = MeasureWidth(width, recording);
    if (Failed(hr)) {
      std::fprintf(stderr, "%s\n", FormatFailureMessage(hr).c_str());
      return 1;
    }
  }
  return 0;
}
