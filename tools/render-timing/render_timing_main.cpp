// Measures the median GPU time of 128 frames of each kind the renderer draws: a full frame of the
// default-shape scene, the same with the general scene, a partial head frame, a partial paw-band
// frame and a tail-composite frame, for the window widths given (default 336 and 504, at the pet's
// 4:3 client shape), and prints them with their ratio to the full frame. A second run waits for each
// frame to finish and reports the median wall time, which on a software rasterizer is the more
// telling number. Last, the cost of single pixels of the drawing: a small window zoomed so far onto
// one stage point that all its pixels shade alike, over a grid of points, with the dearest ones.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "pet/app/reference_poses.h"
#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_renderer.h"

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
  std::unique_ptr<PetRenderer> renderer;
  HRESULT hr = PetRenderer::CreateHeadless(renderer);
  if (Failed(hr)) return hr;

  Frame base{};
  const auto packed = PackShape(DefaultShape());
  for (int i = 0; i < 6; ++i) base.nativeShape[i] = packed[i];
  base.clockInput = Float4{1, 1.0f / 60, 0, 1};
  base.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  base.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  StageLayout layout;
  FitStage(base, static_cast<int>(width), static_cast<int>(height), layout);
  TailStep(base, 0, recording);
  hr = renderer->SetStageLayout(layout, true);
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

  Measured results[5];
  const std::pair<const char*, const FrameMaker*> kinds[4] = {
      {"full (211)", &full}, {"partial head", &head}, {"partial paws", &paws}, {"tail composite", &tail}};
  for (int i = 0; i < 4; ++i) {
    hr = Measure(*renderer, width, height, base, *kinds[i].second, kinds[i].first, results[i]);
    if (Failed(hr)) return hr;
  }
  hr = renderer->SetStageLayout(layout, false);
  if (Succeeded(hr)) hr = Measure(*renderer, width, height, base, full, "full (204)", results[4]);
  if (Failed(hr)) return hr;
  std::printf("%u x %u (%s)\n", width, height, renderer->adapterDescription().c_str());
  for (const Measured& m : results)
    std::printf("  %-15s GPU %9.1f us (%5.3f of full)  wall %9.1f us (%5.3f of full)  %d partial, %d composited\n",
                m.kind, m.medianMicroseconds, m.medianMicroseconds / results[0].medianMicroseconds,
                m.medianWallMicroseconds, m.medianWallMicroseconds / results[0].medianWallMicroseconds,
                m.partialFrames, m.compositedFrames);
  return S_OK;
}

struct PixelCost {
  float x, y;  // stage point
  double nanoseconds;
};

// Wall time per pixel of a 64 x 64 window zoomed onto each point of a grid over the whole drawing,
// in the live (unlayered) scene of a typing pose with raised paws and the tail; prints the dearest.
HRESULT MeasurePixelCosts() {
  constexpr int kSize = 64;
  std::unique_ptr<PetRenderer> renderer;
  HRESULT hr = PetRenderer::CreateHeadless(renderer);
  if (Failed(hr)) return hr;
  ScenePose pose;
  for (const NamedPose& named : ReferencePoses())
    if (named.name == "pose-typing-left") pose = named.pose;
  pose.left.lifted = true;
  pose.width = pose.height = kSize;
  StageLayout layout;
  Frame frame = BuildPoseFrame(pose, layout);
  layout.layered = 0;
  hr = renderer->SetStageLayout(layout, true);
  std::vector<PixelCost> costs;
  for (float y = 20; y <= 880 && Succeeded(hr); y += 20)
    for (float x = 420; x <= 1240 && Succeeded(hr); x += 20) {
      const Point2 camera = StageToCamera({x, y});
      frame.nativeCamera = {4000, camera.x, camera.y, 0};  // one pixel is 1/4800 stage unit
      double times[9];
      for (double& time : times) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        hr = renderer->RenderFrame(kSize, kSize, frame, kRenderPartialAllowed, kChangeAll, false);
        glFinish();
        time = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
      }
      std::sort(std::begin(times), std::end(times));
      costs.push_back({x, y, times[4] / (kSize * kSize)});
    }
  if (Failed(hr)) return hr;
  std::sort(costs.begin(), costs.end(), [](const PixelCost& a, const PixelCost& b) { return a.nanoseconds > b.nanoseconds; });
  const PixelCost& cheapest = costs.back();
  std::printf("pixel cost (live scene, %d x %d window on one point, wall time per pixel; empty desk %.1f ns):\n", kSize,
              kSize, cheapest.nanoseconds);
  for (size_t i = 0; i < 5 && i < costs.size(); ++i)
    std::printf("  stage (%4.0f, %4.0f): %7.1f ns\n", costs[i].x, costs[i].y, costs[i].nanoseconds);
  return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> widths;
  for (int i = 1; i < argc; ++i) widths.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
  if (widths.empty()) widths = {336, 504};
  const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  UseTailRecording(recording);
  HRESULT hr = S_OK;
  for (unsigned width : widths)
    if (Succeeded(hr)) hr = MeasureWidth(width, recording);
  if (Succeeded(hr)) hr = MeasurePixelCosts();
  if (Failed(hr)) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(hr).c_str());
    return 1;
  }
  return 0;
}
