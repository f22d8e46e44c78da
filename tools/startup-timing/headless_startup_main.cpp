// The renderer's cold start without a display. Each run is a fresh process (so no compiled
// shader survives in memory) that times: creating the headless GL context, creating the renderer
// with its shaders, applying the classic skin, and the pet's first frame at its default window
// size until the GPU has finished it; then one more full frame, for comparison with a frame that
// compiles nothing. Then the first switch to a skin with three coat maps: its application (maps
// uploaded) and its first frame, which builds the coat-panel programs it draws with. Without --warm-cache every run starts with
// an empty GL shader cache.
// purrkey-headless-startup [--runs N] [--warm-cache]
#include <epoxy/gl.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "pet/app/reference_resources.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/partial_redraw.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "pet/render/skin_resources.h"
#include "platform/gl_headless_surface.h"
#include "tools/skin-bench/built_in_catalogue.h"
#include "tools/startup-timing/startup_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 336;  // the pet's default window
constexpr int kHeight = 250;
constexpr int kPhases = 7;
constexpr const char* kPhaseNames[kPhases] = {"GL context",      "renderer",        "classic skin",
                                              "first frame",     "next full frame", "three-map skin",
                                              "its first frame"};

// One measured start in this process: the phase times in milliseconds on one line.
void MeasureOnce() {
  UseBuiltInTailRecording();
  const SkinSet catalogue = ScanBuiltInCatalogue();
  double ms[kPhases];
  Clock::time_point mark = Clock::now();
  const auto lap = [&mark](double& out) {
    const Clock::time_point now = Clock::now();
    out = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
  };
  std::unique_ptr<GlSurface> surface;
  ThrowIfFailed(GlHeadlessSurface::Create(surface));
  lap(ms[0]);
  std::unique_ptr<PetRenderer> renderer;
  ThrowIfFailed(PetRenderer::CreateRenderer(std::move(surface), renderer));
  glFinish();
  lap(ms[1]);
  PetState pet(std::move(renderer), ClassicSkin().shape);
  ThrowIfFailed(pet.renderer->ApplySkinResources(SkinResourcesOf(ClassicSkin())));
  glFinish();
  lap(ms[2]);
  pet.Update(kWidth, kHeight, 0, 1.0 / 60, FrameInput{}, true);
  glFinish();
  lap(ms[3]);
  ThrowIfFailed(pet.renderer->RenderFrame(kWidth, kHeight, pet.frameState.current, kRenderAndPresent, kChangeAll,
                                          true));
  glFinish();
  lap(ms[4]);
  ThrowIfFailed(pet.renderer->ApplySkinResources(SkinResourcesOf(FirstThreeMapSkin(catalogue))));
  glFinish();
  lap(ms[5]);
  pet.renderer->MarkLayersDirty();
  ThrowIfFailed(pet.renderer->RenderFrame(kWidth, kHeight, pet.frameState.current, kRenderAndPresent, kChangeAll,
                                          true));
  glFinish();
  lap(ms[6]);
  for (double value : ms) std::printf("%.3f ", value);
  std::printf("\n");
}

// Runs MeasureOnce in a child and reads its line.
bool MeasureInChild(const std::vector<std::string>& environment, double (&ms)[kPhases]) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) ThrowHResult(HResultFromErrno());
  const pid_t pid = StartChild("/proc/self/exe", {"--once"}, environment, pipeFds[1]);
  close(pipeFds[1]);
  std::string line;
  char buffer[256];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(got));
  close(pipeFds[0]);
  if (WaitForChild(pid) != 0) return false;
  return std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &ms[0], &ms[1], &ms[2], &ms[3], &ms[4], &ms[5],
                     &ms[6]) == kPhases;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 2 && std::string_view(argv[1]) == "--once") {
      MeasureOnce();
      return 0;
    }
    const StartupOptions options = ParseStartupOptions(argc, argv);
    if (!options.program.empty()) ThrowHResult(E_INVALIDARG);
    const SharedCache cache(options.warmCache);
    std::vector<double> phases[kPhases], totals;
    for (int run = options.warmCache ? 0 : 1; run <= options.runs; ++run) {  // run 0 warms the cache
      RunFolders folders(cache.path());
      double ms[kPhases];
      if (!MeasureInChild(folders.Environment(), ms)) {
        std::fprintf(stderr, "run %d failed\n", run);
        return 1;
      }
      if (run == 0) continue;
      // Context, renderer, skin and first frame: the start; the next frame is for comparison.
      const double total = ms[0] + ms[1] + ms[2] + ms[3];
      std::printf("run %2d  context %6.1f  renderer %7.1f  skin %5.1f  first frame %7.1f  next full frame %5.1f"
                  "  start %7.1f ms  |  three-map skin %6.1f  its first frame %7.1f ms\n",
                  run, ms[0], ms[1], ms[2], ms[3], ms[4], total, ms[5], ms[6]);
      for (int i = 0; i < kPhases; ++i) phases[i].push_back(ms[i]);
      totals.push_back(total);
    }
    std::printf("medians of %d %s-cache runs at %d x %d:", options.runs, options.warmCache ? "warm" : "cold", kWidth,
                kHeight);
    for (int i = 0; i < kPhases; ++i) std::printf(" %s %.1f ms,", kPhaseNames[i], Median(phases[i]));
    std::printf(" start (context to first frame) %.1f ms\n", Median(totals));
    return 0;
  } catch (const HResultError& error) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(error.code()).c_str());
    return 1;
  }
}
