// Measures the median GPU time of 128 frames of each kind the renderer draws: a full frame of the
// default-shape scene, the same with the general scene, a partial head frame, a partial paw-band
// frame and a tail-composite frame, for the window widths given (default 336 and 504, at the pet's
// 4:3 client shape), and prints them with their ratio to the full frame. A second run waits for each
// frame to finish and reports the median wall time, which on a software rasterizer is the more
// telling number. Last, the cost of single pixels of the drawing: a small window zoomed so far onto
// one stage point that all its pixels shade alike, over a grid of points, with the dearest ones.
//
// purrkey-render-timing --against TREE [WIDTH...] instead compares this build with the shaders and
// the tail recording of another source tree (for example an export of an earlier commit): two
// renderers in one process draw the same full, tail-composite and blink frames (the lids alone, and
// with the tail) in turn, so both see the same load, and the median wall times and process CPU
// times (the rasteriser's threads included) are printed with their ratio.
//
// --skin ID draws every frame with that built-in skin instead of the classic cat.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pet/app/reference_poses.h"
#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/shader_source.h"
#include "pet/render/skin_resources.h"
#include "tools/skin-bench/built_in_catalogue.h"

namespace {

// The built-in skin the renderers draw with; none: the classic cat.
std::optional<SkinResources> chosenSkin;

HRESULT ApplyChosenSkin(PetRenderer& renderer) {
  return chosenSkin ? renderer.ApplySkinResources(*chosenSkin) : S_OK;
}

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

// The default-shape cat at rest in a window of `width`, its tail at time 0 of `recording`.
Frame RestingFrame(unsigned width, const TailRecording& recording, StageLayout& layout) {
  Frame base{};
  const auto packed = PackShape(DefaultShape());
  for (int i = 0; i < 6; ++i) base.nativeShape[i] = packed[i];
  base.clockInput = Float4{1, 1.0f / 60, 0, 1};
  base.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  base.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  FitStage(base, static_cast<int>(width), static_cast<int>(width * 3 / 4), layout);
  TailStep(base, 0, recording);
  return base;
}

// Partial head frames: the eyes and the key in focus move.
FrameMaker HeadFrames(const Frame& base) {
  return [base](int n, int& changeClass) {
    Frame f = base;
    f.eyeCursor.x = 0.3f + 0.4f * static_cast<float>(n % 2);
    f.keyFocus = Float4{700.0f + 200.0f * static_cast<float>(n % 2), 900, 1, 0};
    changeClass = kChangeHead;
    return f;
  };
}

// Partial paw frames: both paws move over the keys.
FrameMaker PawFrames(const Frame& base) {
  return [base](int n, int& changeClass) {
    Frame f = base;
    f.handData[0] = Float4{900.0f + static_cast<float>(n % 2) * 20, 860, 0, 1};
    f.handData[4] = Float4{600, 860.0f - static_cast<float>(n % 2) * 20, 0, 1};
    changeClass = kChangePaws;
    return f;
  };
}

// Full frames of the same poses as the partial ones, so only the shaded area differs.
FrameMaker FullFrames(const Frame& base) {
  const FrameMaker head = HeadFrames(base), paws = PawFrames(base);
  return [head, paws](int n, int& changeClass) {
    Frame f = n % 4 < 2 ? head(n, changeClass) : paws(n, changeClass);
    changeClass = kChangeAll;
    return f;
  };
}

// Tail-composite frames: the tail of `base` nudged by half a unit back and forth.
FrameMaker TailFrames(const Frame& base) {
  return [base](int n, int& changeClass) {
    Frame f = base;
    for (Float4& knot : f.nativeTailKnots) knot.x += 0.5f * static_cast<float>(n % 2);
    f.nativeTailDirty.z += 1;  // the tail stays inside one box
    changeClass = kChangeTailOnly;
    return f;
  };
}

HRESULT MeasureWidth(unsigned width, const TailRecording& recording) {
  const unsigned height = width * 3 / 4;
  std::unique_ptr<PetRenderer> renderer;
  HRESULT hr = PetRenderer::CreateHeadless(renderer);
  if (Succeeded(hr)) hr = ApplyChosenSkin(*renderer);
  if (Failed(hr)) return hr;

  StageLayout layout;
  const Frame base = RestingFrame(width, recording, layout);
  hr = renderer->SetStageLayout(layout, true);
  if (Failed(hr)) return hr;

  const FrameMaker head = HeadFrames(base), paws = PawFrames(base), full = FullFrames(base), tail = TailFrames(base);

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

// One side of a comparison: a renderer with its shaders, and the frames drawn with its tail recording.
struct Side {
  std::unique_ptr<PetRenderer> renderer;
  Frame base;
  FrameMaker make;
  std::vector<double> times;
  std::vector<double> cpuTimes;  // of the whole process, the rasteriser's threads included
};

double ProcessCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Draws frame n of a kind on one side.
using FrameDrawer = std::function<HRESULT(Side& side, unsigned width, int n)>;

// Frames from the side's maker, drawn with the change class it gives.
HRESULT DrawMade(Side& side, unsigned width, int n) {
  int changeClass = kChangeAll;
  const Frame frame = side.make(n, changeClass);
  return side.renderer->RenderFrame(width, width * 3 / 4, frame, kRenderPartialAllowed, changeClass, false);
}

// Blink frames, as the frame loop draws them from the previous frame: the lids move every frame,
// and with `tailToo` the tail moves by half a unit as well.
FrameDrawer BlinkFrames(bool tailToo) {
  return [tailToo](Side& side, unsigned, int n) {
    auto at = [&](int k) {
      Frame f = side.base;
      f.clockInput.z = 0.3f + 0.5f * static_cast<float>(k % 2);
      if (tailToo)
        for (Float4& knot : f.nativeTailKnots) knot.x += 0.5f * static_cast<float>(k % 2);
      return f;
    };
    return side.renderer->RenderFrame(at(n + 1), at(n), false, true);
  };
}

// Median wall times of the same kind of frame drawn by two renderers in turn, frame by frame.
HRESULT CompareKind(unsigned width, Side& a, Side& b, const char* kind, const FrameDrawer& draw = DrawMade) {
  const unsigned height = width * 3 / 4;
  HRESULT hr = S_OK;
  for (Side* side : {&a, &b}) {
    side->times.clear();
    side->cpuTimes.clear();
    hr = side->renderer->RenderFrame(width, height, side->base, kRenderPartialAllowed, kChangeAll, false);
    for (int n = 0; n < 2 && Succeeded(hr); ++n) hr = draw(*side, width, n);
    if (Failed(hr)) return hr;
  }
  for (int n = 0; n < 256 && Succeeded(hr); ++n) {
    const std::array<Side*, 2> order = n % 2 == 0 ? std::array<Side*, 2>{&a, &b} : std::array<Side*, 2>{&b, &a};
    for (Side* side : order) {
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ProcessCpuMicroseconds();
      hr = draw(*side, width, n + 2);
      glFinish();
      side->cpuTimes.push_back(ProcessCpuMicroseconds() - cpuStart);
      side->times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      if (Failed(hr)) return hr;
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double ma = median(a.times), mb = median(b.times);
  const double ca = median(a.cpuTimes), cb = median(b.cpuTimes);
  std::printf("  %-15s this build %9.1f us  other tree %9.1f us  ratio %5.3f   CPU %9.1f us against %9.1f us  ratio %5.3f\n",
              kind, ma, mb, ma / mb, ca, cb, ca / cb);
  return S_OK;
}

// This build against the shaders and tail recording of the source tree `other`.
HRESULT CompareWidth(unsigned width, const TailRecording& recording, const std::string& other,
                     const TailRecording& otherRecording) {
  Side a, b;
  HRESULT hr = PetRenderer::CreateHeadless(a.renderer);
  if (Succeeded(hr))
    hr = PetRenderer::CreateHeadless(b.renderer, ShaderFilesInFolder(other + "/pet/shaders"));
  if (Succeeded(hr)) hr = ApplyChosenSkin(*a.renderer);
  if (Succeeded(hr)) hr = ApplyChosenSkin(*b.renderer);
  StageLayout layout;
  a.base = RestingFrame(width, recording, layout);
  b.base = RestingFrame(width, otherRecording, layout);
  if (Succeeded(hr)) hr = a.renderer->SetStageLayout(layout, true);
  if (Succeeded(hr)) hr = b.renderer->SetStageLayout(layout, true);
  if (Failed(hr)) return hr;
  std::printf("%u x %u, this build against %s\n", width, width * 3 / 4, other.c_str());
  a.make = FullFrames(a.base);
  b.make = FullFrames(b.base);
  hr = CompareKind(width, a, b, "full (211)");
  a.make = TailFrames(a.base);
  b.make = TailFrames(b.base);
  if (Succeeded(hr)) hr = CompareKind(width, a, b, "tail composite");
  a.make = PawFrames(a.base);
  b.make = PawFrames(b.base);
  if (Succeeded(hr)) hr = CompareKind(width, a, b, "partial paws");
  a.make = HeadFrames(a.base);
  b.make = HeadFrames(b.base);
  if (Succeeded(hr)) hr = CompareKind(width, a, b, "partial head");
  if (Succeeded(hr)) hr = CompareKind(width, a, b, "blink", BlinkFrames(false));
  if (Succeeded(hr)) hr = CompareKind(width, a, b, "blink and tail", BlinkFrames(true));
  return hr;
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
  std::string other;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
      other = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
      const std::string id = argv[++i];
      const SkinSet catalogue = ScanBuiltInCatalogue();
      const Skin& skin = FindSkin(catalogue, std::u16string(id.begin(), id.end()));
      if (std::string(skin.id.begin(), skin.id.end()) != id) {
        std::fprintf(stderr, "purrkey-render-timing: no built-in skin %s\n", id.c_str());
        return 1;
      }
      chosenSkin = SkinResourcesOf(skin);
      continue;
    }
    widths.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
  }
  if (widths.empty()) widths = {336, 504};
  const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  UseTailRecording(recording);
  HRESULT hr = S_OK;
  if (!other.empty()) {
    const TailRecording otherRecording = ReadTailRecordingFile(other + "/pet/resources/tail-recording.bin");
    if (otherRecording.empty()) {
      std::fprintf(stderr, "purrkey-render-timing: no tail recording in %s\n", other.c_str());
      return 1;
    }
    for (unsigned width : widths)
      if (Succeeded(hr)) hr = CompareWidth(width, recording, other, otherRecording);
  } else {
    for (unsigned width : widths)
      if (Succeeded(hr)) hr = MeasureWidth(width, recording);
    if (Succeeded(hr)) hr = MeasurePixelCosts();
  }
  if (Failed(hr)) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(hr).c_str());
    return 1;
  }
  return 0;
}
