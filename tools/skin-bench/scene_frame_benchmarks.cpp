// Full frames of the resting pet at the pet's window sizes: the default-shape variant (211, or
// 212 with coat panels) against the general scene (204, or 208) drawing the same default-shape
// pose, with the classic skin and with a three-map skin. The two programs take turns in short
// blocks, so a load change on the machine meets both alike; each block starts with an untimed
// frame that lays out the stage for its program and rebakes the layers. Wall time per frame,
// glFinish included. The counters hold the medians of each program's frames and their ratio.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/partial_redraw.h"
#include "pet/render/skin_resources.h"
#include "tools/skin-bench/bench_fixtures.h"

namespace {

constexpr int kFramesPerBlock = 4;

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct FrameJob {
  PetRenderer& renderer;
  unsigned width;
  unsigned height;
  Frame frame;
  StageLayout layout;
};

// One block of full frames with one scene program; their times in milliseconds join `times`.
void RenderBlock(const FrameJob& job, bool defaultShapeVariant, std::vector<double>& times) {
  ThrowIfFailed(job.renderer.SetStageLayout(job.layout, defaultShapeVariant));
  ThrowIfFailed(job.renderer.RenderFrame(job.width, job.height, job.frame, kRenderPartialAllowed, kChangeAll, true));
  glFinish();
  for (int n = 0; n < kFramesPerBlock; ++n) {
    const auto start = std::chrono::steady_clock::now();
    ThrowIfFailed(
        job.renderer.RenderFrame(job.width, job.height, job.frame, kRenderPartialAllowed, kChangeAll, false));
    glFinish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
}

void CompareScenePrograms(benchmark::State& state, const Skin& skin) {
  FrameJob job{*SharedPet().renderer, static_cast<unsigned>(state.range(0)), static_cast<unsigned>(state.range(1)),
               {}, {}};
  job.frame = RestingFrame(static_cast<int>(job.width), static_cast<int>(job.height), job.layout);
  ThrowIfFailed(job.renderer.ApplySkinResources(SkinResourcesOf(skin)));
  std::vector<double> defaultShape, general;
  for (auto _ : state) {
    RenderBlock(job, true, defaultShape);
    RenderBlock(job, false, general);
  }
  state.counters["default_shape_ms"] = MedianOf(defaultShape);
  state.counters["general_scene_ms"] = MedianOf(general);
  state.counters["ratio"] = MedianOf(defaultShape) / MedianOf(general);
}

void BM_DefaultShapeAgainstGeneralScene(benchmark::State& state, bool threeMapSkin) {
  Guarded(state, [&] {
    CompareScenePrograms(state, threeMapSkin ? FirstThreeMapSkin(BuiltInCatalogue()) : ClassicSkin());
  });
}

}  // namespace

BENCHMARK_CAPTURE(BM_DefaultShapeAgainstGeneralScene, classic_211_vs_204, false)
    ->Args({336, 250})->Args({504, 374})->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DefaultShapeAgainstGeneralScene, three_maps_212_vs_208, true)
    ->Args({336, 250})->Args({504, 374})->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();
