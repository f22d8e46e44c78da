// Wall and CPU time of the frames that cost the most, off-screen: a whole frame of the resting cat,
// the same with every layer baked again (the first frame after a skin change or a new layout),
// petting and scratching frames (whole scenes of their own program), and for comparison an idle
// tail-composite frame. Run it under different LP_NUM_THREADS values to see what the software
// rasteriser's thread count does to each: the count is read when the GL context is made, so one
// run measures one count.
//
// purrkey-dear-frames [WIDTH...]   (default 336; the height keeps the pet's 4:3 client shape)
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pet/app/reference_poses.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/pet_renderer.h"

namespace {

constexpr int kFrames = 64;

double ProcessCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

ScenePose PoseNamed(const std::string& name) {
  for (const NamedPose& named : ReferencePoses())
    if (named.name == name) return named.pose;
  return ScenePose{};
}

struct Kind {
  const char* name;
  const char* pose;
  bool rebake;  // every layer baked again before the frame
  // Frame n of the kind from the pose's frame; the change class it is drawn with.
  std::function<Frame(Frame, int n, int& changeClass)> make;
};

// A whole frame whose clock moves, so no two are the same.
Frame Whole(Frame frame, int n, int& changeClass) {
  frame.clockInput.x += static_cast<float>(n) / 60;
  changeClass = kChangeAll;
  return frame;
}

HRESULT MeasureKind(PetRenderer& renderer, unsigned width, const Kind& kind) {
  ScenePose pose = PoseNamed(kind.pose);
  pose.width = static_cast<int>(width);
  pose.height = static_cast<int>(width * 3 / 4);
  StageLayout layout;
  const Frame base = BuildPoseFrame(pose, layout);
  HRESULT hr = renderer.SetStageLayout(layout, true);
  // Warm-up: the first frame links and translates the programs this kind draws with.
  std::vector<double> wall, cpu;
  for (int n = -3; n < kFrames && Succeeded(hr); ++n) {
    int changeClass = kChangeAll;
    const Frame frame = n < -2 ? base : kind.make(base, n + 3, changeClass);
    if (kind.rebake) renderer.MarkLayersDirty();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMicroseconds();
    hr = renderer.RenderFrame(width, width * 3 / 4, frame, kRenderPartialAllowed, changeClass, false);
    glFinish();
    if (n < 0) continue;
    cpu.push_back(ProcessCpuMicroseconds() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (Failed(hr)) return hr;
  std::printf("  %-22s wall %8.0f us  CPU %8.0f us\n", kind.name, Median(wall), Median(cpu));
  return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> widths;
  for (int i = 1; i < argc; ++i) widths.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
  if (widths.empty()) widths = {336};
  InstallSourceTailRecording(PURRKEY_SOURCE_DIR);
  const Kind kinds[] = {
      {"whole frame", "pose-idle", false, Whole},
      {"whole frame, rebaked", "pose-idle", true, Whole},
      {"petting", "pose-petting", false,
       [](Frame frame, int n, int& changeClass) {
         frame.headPet.x += 0.01f * static_cast<float>(n % 8);
         return Whole(frame, n, changeClass);
       }},
      {"scratching", "pose-scratching", false,
       [](Frame frame, int n, int& changeClass) {
         ReactionSlot reaction = ReadSlot(frame, kSlotReaction);
         reaction.elapsed = 0.1f + 0.01f * static_cast<float>(n % 40);
         WriteSlot(frame, kSlotReaction, reaction);
         return Whole(frame, n, changeClass);
       }},
      {"tail composite", "pose-idle", false,
       [](Frame frame, int n, int& changeClass) {
         for (Float4& knot : frame.nativeTailKnots) knot.x += 0.5f * static_cast<float>(n % 2);
         changeClass = kChangeTailOnly;
         return frame;
       }},
  };
  const char* threads = std::getenv("LP_NUM_THREADS");
  for (unsigned width : widths) {
    std::unique_ptr<PetRenderer> renderer;
    HRESULT hr = PetRenderer::CreateHeadless(renderer);
    if (Succeeded(hr))
      std::printf("%u x %u, LP_NUM_THREADS=%s (%s)\n", width, width * 3 / 4, threads != nullptr ? threads : "unset",
                  renderer->adapterDescription().c_str());
    for (const Kind& kind : kinds)
      if (Succeeded(hr)) hr = MeasureKind(*renderer, width, kind);
    if (Failed(hr)) {
      std::fprintf(stderr, "%s\n", FormatFailureMessage(hr).c_str());
      return 1;
    }
  }
  return 0;
}
