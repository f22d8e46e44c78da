// purrkey-input-measure: what input costs the pet, measured in one process off-screen.
//  1. Sixty seconds of an untouched pet and sixty seconds of typing at ten keys per second, on the
//     frame loop's own scheduling with a simulated clock: frames rendered and the CPU seconds they
//     took (getrusage, all threads of the process, the rasterizer's included).
//  2. A present with five key labels in flight against a present without labels, with a full
//     frame for scale: median wall time with the GPU work finished, and CPU time per present.
//  3. Heap allocations made by input events: the first keys held together grow HeldKeys; after
//     that, key, button and motion events and the per-frame input calls must allocate nothing.
//     Exit code 1 when they do.
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "pet/app/reference_frame_loop.h"
#include "pet/app/reference_resources.h"
#include "pet/base/hresult.h"
#include "pet/behaviour/input_state.h"
#include "pet/behaviour/key_codes.h"
#include "pet/render/key_ink_layer.h"
#include "pet/render/pet_state.h"
#include "pet/skins/skin.h"
#include "platform/key_ink_atlas_image.h"
#include "tools/input-measure/allocation_count.h"
#include "tools/input-measure/offscreen_window_surface.h"
#include "tools/input-measure/quiet_input_host.h"

namespace {

// The pet's first-start window at 96 DPI.
constexpr int kWidth = 336;
constexpr int kHeight = 250;
constexpr double kSessionSeconds = 60;
constexpr int kPresents = 200;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::unique_ptr<PetState> CreatePet() {
  std::unique_ptr<GlSurface> surface;
  ThrowIfFailed(OffscreenWindowSurface::Create(kWidth, kHeight, surface));
  std::unique_ptr<PetRenderer> renderer;
  ThrowIfFailed(PetRenderer::CreateRenderer(std::move(surface), renderer));
  return std::make_unique<PetState>(std::move(renderer), DefaultShape());
}

SimulatedPointer RestingPointer() {
  SimulatedPointer pointer;
  pointer.available = true;
  pointer.desktopX = pointer.desktopY = 0.5f;
  pointer.windowX = pointer.windowY = 0.5f;
  return pointer;
}

struct SessionResult {
  int frames = 0;
  double cpuSeconds = 0;
};

// Letters of both hands in a sentence's order.
constexpr std::uint32_t kTypedKeys[] = {'T', 'H', 'E', 'Q', 'U', 'I', 'C', 'K', 'B', 'R', 'O', 'W', 'N',
                                        'F', 'O', 'X', 'J', 'U', 'M', 'P', 'S', 'O', 'V', 'E', 'R', 'L',
                                        'A', 'Z', 'Y', 'D', 'O', 'G'};

SessionResult RunSession(PetState& pet, double keysPerSecond) {
  SessionResult result;
  ReferenceFrameLoop loop(pet, [&result](double, double) { ++result.frames; });
  loop.SetClientSize(kWidth, kHeight);
  loop.MovePointer(0, RestingPointer());
  const double cpuBefore = CpuSeconds();
  loop.Show(0);
  double now = 0;
  if (keysPerSecond > 0) {
    const double period = 1 / keysPerSecond;
    for (std::size_t n = 0;; ++n) {
      const double down = static_cast<double>(n) * period;
      const double up = down + period / 2;
      if (up >= kSessionSeconds) break;
      const std::uint32_t key = kTypedKeys[n % std::size(kTypedKeys)];
      loop.Run(now, down);
      loop.Key(down, key, true);
      loop.Run(down, up);
      loop.Key(up, key, false);
      now = up;
    }
  }
  loop.Run(now, kSessionSeconds);
  glFinish();
  result.cpuSeconds = CpuSeconds() - cpuBefore;
  return result;
}

struct PresentCost {
  double medianWallMicroseconds = 0;
  double cpuMicroseconds = 0;
};

// Runs `draw` kPresents times, each time with the GPU idle before and finished after.
PresentCost MeasureEach(const std::function<void(int)>& draw) {
  std::vector<double> wall;
  glFinish();
  const double cpuBefore = CpuSeconds();
  for (int n = 0; n < kPresents; ++n) {
    const auto start = std::chrono::steady_clock::now();
    draw(n);
    glFinish();
    wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  PresentCost cost;
  cost.cpuMicroseconds = (CpuSeconds() - cpuBefore) * 1e6 / kPresents;
  std::sort(wall.begin(), wall.end());
  cost.medianWallMicroseconds = wall[wall.size() / 2];
  return cost;
}

// Letters have labels whatever the layout says.
class NoCharacters : public KeyboardLayout {
 public:
  char32_t Character(std::uint32_t, bool) const override { return 0; }
};

void MeasureLabels(PetState& pet) {
  // One settled frame to present again.
  FrameInput input;
  input.desktopX = input.desktopY = input.windowX = input.windowY = 0.5f;
  pet.Reset();
  pet.Update(kWidth, kHeight, 1, 0, input, true);

  double labelClock = 0;
  KeyInkLayer layer([&labelClock] { return labelClock; }, LoadKeyInkAtlas, ClassicSkin().keyInk);
  pet.renderer->SetPresentLayer(&layer);
  PetRenderer& renderer = *pet.renderer;

  const PresentCost withoutLabels = MeasureEach([&](int) { ThrowIfFailed(renderer.PresentLastFrame()); });

  KeyInkQueue queue;
  for (std::uint32_t key : {'A', 'S', 'D', 'J', 'K'}) queue.Push(key, false);
  const NoCharacters layout;
  const int made = layer.Flush(queue, [&layout]() -> const KeyboardLayout& { return layout; }, pet.frameState.current);
  // Ages from 0.05 to 0.55 s: all five labels are on screen, rising, scaling and fading.
  const PresentCost withLabels = MeasureEach([&](int n) {
    labelClock = 0.05 + 0.0025 * n;
    ThrowIfFailed(renderer.PresentLastFrame());
  });
  pet.renderer->SetPresentLayer(nullptr);

  const Frame frame = pet.frameState.current;
  const PresentCost fullFrame = MeasureEach([&](int) { ThrowIfFailed(renderer.RenderFrame(frame, frame, true, true)); });

  std::printf("\nper present, %d x %d, %d presents each   median wall us   cpu us\n", kWidth, kHeight, kPresents);
  std::printf("  present without labels                    %10.1f %10.1f\n", withoutLabels.medianWallMicroseconds,
              withoutLabels.cpuMicroseconds);
  std::printf("  present with %d labels in flight           %10.1f %10.1f\n", made, withLabels.medianWallMicroseconds,
              withLabels.cpuMicroseconds);
  std::printf("  full frame (shaded and presented)         %10.1f %10.1f\n", fullFrame.medianWallMicroseconds,
              fullFrame.cpuMicroseconds);
}

// Returns false when the steady events allocated.
bool MeasureInputAllocations() {
  QuietInputHost host;
  InputState input(host);
  input.StartInput();
  const auto frame = [&] {
    host.now += 1.0 / 60;
    input.SweepHeldKeys(host.now);
    input.PollPointer(host.now);
    input.KeyInk().Clear();  // what the label flush does after each frame
    input.EndFrame();
  };
  constexpr std::uint32_t kChord[] = {'A', 'S', 'D', 'F', 'J', 'K', 'L', VirtualKey::LShift};

  const std::uint64_t beforeChord = AllocationsSoFar();
  for (std::uint32_t key : kChord) input.OnRawKey(key, true);
  const std::uint64_t growth = AllocationsSoFar() - beforeChord;
  const std::size_t capacity = input.HeldKeys().capacity();
  for (std::uint32_t key : kChord) input.OnRawKey(key, false);
  frame();

  constexpr int kRounds = 20000;
  long events = 0;
  const std::uint64_t beforeSteady = AllocationsSoFar();
  for (int round = 0; round < kRounds; ++round) {
    host.now += 0.001;
    for (std::size_t k = 0; k < std::size(kChord); ++k) {
      const std::uint32_t key = kChord[(k + static_cast<std::size_t>(round)) % std::size(kChord)];
      input.OnRawKey(key, true);
      input.OnRawKey(key, true);  // auto-repeat
      events += 2;
    }
    input.OnRawMouse(round % 2 ? kRightButton : kLeftButton, 0, false);
    input.OnRawMouse(0, 0, true);
    host.cursor.x = 900 + round % 40;
    frame();
    for (std::uint32_t key : kChord) input.OnRawKey(key, false);
    input.OnRawMouse(0, kLeftButton | kRightButton, false);
    input.OnKey('Q', true);
    input.OnKey('Q', false);
    events += static_cast<long>(std::size(kChord)) + 5;
    frame();
  }
  const std::uint64_t steady = AllocationsSoFar() - beforeSteady;

  std::printf("\nheap allocations of input events\n");
  std::printf("  first %zu keys held together: %llu (HeldKeys grew to capacity %zu)\n", std::size(kChord),
              static_cast<unsigned long long>(growth), capacity);
  std::printf("  then %ld events and %d frames of input: %llu%s\n", events, 2 * kRounds,
              static_cast<unsigned long long>(steady), steady == 0 ? "" : "   FAILED: input events allocate");
  return steady == 0;
}

void Measure() {
  UseBuiltInTailRecording();
  std::unique_ptr<PetState> pet = CreatePet();
  // The first frames compile shaders and bake layers; keep them out of the sessions.
  RunSession(*pet, 0);
  const SessionResult untouched = RunSession(*pet, 0);
  const SessionResult typing = RunSession(*pet, 10);
  std::printf("%.0f simulated seconds at %d x %d        frames   cpu s   cpu ms/frame\n", kSessionSeconds, kWidth,
              kHeight);
  std::printf("  untouched pet                       %6d %7.2f %8.2f\n", untouched.frames, untouched.cpuSeconds,
              untouched.frames ? untouched.cpuSeconds * 1e3 / untouched.frames : 0.0);
  std::printf("  typing, 10 keys per second          %6d %7.2f %8.2f\n", typing.frames, typing.cpuSeconds,
              typing.frames ? typing.cpuSeconds * 1e3 / typing.frames : 0.0);
  MeasureLabels(*pet);
}

}  // namespace

int main() {
  try {
    Measure();
    return MeasureInputAllocations() ? 0 : 1;
  } catch (...) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(HResultFromException(std::current_exception())).c_str());
    return 1;
  }
}
