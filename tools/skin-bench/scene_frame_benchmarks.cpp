// Full frames of the resting pet at the pet's window sizes, by scene program: the default-shape
// variant (211, or 212 with coat panels) against the general scene (204, or 208) drawing the same
// default-shape pose, with the classic skin and with a three-map skin. Wall time per frame,
// glFinish included; the bakes run once before timing.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include "pet/link/skin_resources.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/partial_redraw.h"
#include "tools/skin-bench/bench_fixtures.h"

namespace {

void FullFrames(benchmark::State& state, const Skin& skin, bool defaultShapeVariant) {
  const unsigned width = static_cast<unsigned>(state.range(0));
  const unsigned height = static_cast<unsigned>(state.range(1));
  StageLayout layout;
  const Frame frame = RestingFrame(static_cast<int>(width), static_cast<int>(height), layout);
  PetRenderer& renderer = *SharedPet().renderer;
  ThrowIfFailed(renderer.ApplySkinResources(SkinResourcesOf(skin)));
  ThrowIfFailed(renderer.SetStageLayout(layout, defaultShapeVariant));
  ThrowIfFailed(renderer.RenderFrame(width, height, frame, kRenderPartialAllowed, kChangeAll, true));
  glFinish();
  for (auto _ : state) {
    ThrowIfFailed(renderer.RenderFrame(width, height, frame, kRenderPartialAllowed, kChangeAll, false));
    glFinish();
  }
}

void BM_FullFrame(benchmark::State& state, bool threeMapSkin, bool defaultShapeVariant) {
  Guarded(state, [&] {
    FullFrames(state, threeMapSkin ? FirstThreeMapSkin(BuiltInCatalogue()) : ClassicSkin(), defaultShapeVariant);
  });
}

}  // namespace

BENCHMARK_CAPTURE(BM_FullFrame, classic_211_default_shape_variant, false, true)
    ->Args({336, 250})->Args({504, 374})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FullFrame, classic_204_general_scene, false, false)
    ->Args({336, 250})->Args({504, 374})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FullFrame, three_maps_212_default_shape_variant, true, true)
    ->Args({336, 250})->Args({504, 374})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FullFrame, three_maps_208_general_scene, true, false)
    ->Args({336, 250})->Args({504, 374})->Unit(benchmark::kMillisecond)->UseRealTime();
