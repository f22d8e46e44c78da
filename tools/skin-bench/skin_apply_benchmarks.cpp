// Applying a skin to the renderer: the colour block, the key-ink colours and the coat maps decoded,
// uploaded and mipmapped. glFinish puts the uploads inside the measured time.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include "pet/render/skin_resources.h"
#include "tools/skin-bench/bench_fixtures.h"

namespace {

// A skin applied again and again, as a switch between skins the renderer has shown before.
void ApplyRepeatedly(benchmark::State& state, const Skin& skin) {
  Guarded(state, [&] {
    PetRenderer& renderer = *SharedPet().renderer;
    const SkinResources resources = SkinResourcesOf(skin);
    ThrowIfFailed(renderer.ApplySkinResources(resources));  // the first upload is not timed
    glFinish();
    for (auto _ : state) {
      ThrowIfFailed(renderer.ApplySkinResources(resources));
      glFinish();
    }
  });
}

void BM_ApplyClassicSkin(benchmark::State& state) { ApplyRepeatedly(state, ClassicSkin()); }

void BM_ApplyThreeMapSkin(benchmark::State& state) {
  Guarded(state, [&] {
    const Skin& skin = FirstThreeMapSkin(BuiltInCatalogue());
    state.SetLabel(std::string(skin.id.begin(), skin.id.end()));
    ApplyRepeatedly(state, skin);
  });
}

}  // namespace

BENCHMARK(BM_ApplyClassicSkin)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ApplyThreeMapSkin)->Unit(benchmark::kMillisecond)->UseRealTime();
