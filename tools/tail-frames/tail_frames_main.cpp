// The frames an untouched pet draws when only its tail moves, at the tail's own pacing (rounded
// up to the frame loop's 60 Hz ticks), for a few shapes: how many pixels the tail's bounding
// rectangle holds, what share of them the old or the new pose can paint (within 4.4 + p + 26
// thickness of a centre line), the change rectangles drawn instead (count, pixels) and how many of
// the tail's segments the painter visits in each of them. Then the
// process CPU time per frame (the rasteriser's threads included) of four renderers drawing the same
// frames in turn through the tail composite: in the change rectangles, in the bounding rectangle,
// in one 4 x 4 block (not a correct picture: the frame's fixed cost) and in the bounding rectangle
// cut in four (what three more rectangles cost). With --against TREE, the renderers drawing in the
// change rectangles and in the bounding rectangle are doubled by ones with the shaders of the
// source tree TREE (for example an export of an earlier commit), drawing in turn with them.
//
// purrkey-tail-frames [--against TREE] [WIDTH [SECONDS]]
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_reach.h"
#include "pet/render/logic/tail_segments.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/shader_source.h"
#include "pet/skins/shape.h"

namespace {

constexpr double kTick = 1.0 / 60;
constexpr int kThicknessIndex = 16, kLengthIndex = 15;

struct NamedShape {
  const char* name;
  int length, thickness;  // thousandths
};

long long Area(const Int4& r) { return static_cast<long long>(std::max(r.z - r.x, 0)) * std::max(r.w - r.y, 0); }

// Frames at the times the tail asks for, as the frame loop's ticks meet them.
std::vector<Frame> TailFrames(unsigned width, const NamedShape& named, double seconds, StageLayout& layout) {
  Shape shape = DefaultShape();
  shape[kLengthIndex] = named.length;
  shape[kThicknessIndex] = named.thickness;
  Frame frame{};
  const auto packed = PackShape(shape);
  for (int i = 0; i < 6; ++i) frame.nativeShape[i] = packed[i];
  frame.clockInput = Float4{1, static_cast<float>(kTick), 0, 1};
  frame.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  frame.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  FitStage(frame, static_cast<int>(width), static_cast<int>(width * 3 / 4), layout);
  std::vector<Frame> frames;
  double t = 0;
  while (t < seconds) {
    const double next = TailStep(frame, t);
    frames.push_back(frame);
    t = std::max(std::ceil(next / kTick - 1e-9) * kTick, t + kTick);
  }
  return frames;
}

// Distance of a stage point to a drawn pose's centre line, by dense samples.
float DistanceToTail(const Frame& f, float x, float y) {
  static constexpr float kBone[4] = {235, 101, 56, 51.5f};
  float best = 1e30f;
  for (int i = 0; i < 8 && !(f.nativeTailMeta.x < static_cast<float>(i)); ++i) {
    const float h = kBone[i / 2] * 0.5f;
    const Float4 &k0 = f.nativeTailKnots[i], &k1 = f.nativeTailKnots[i + 1];
    const float end = std::min(f.nativeTailMeta.x - static_cast<float>(i), 1.0f);
    for (int s = 0; s <= 200; ++s) {
      const float t = end * static_cast<float>(s) / 200, u = 1 - t;
      const float bx = u * u * u * k0.x + 3 * u * u * t * (k0.x + k0.z * h / 3) +
                       3 * u * t * t * (k1.x - k1.z * h / 3) + t * t * t * k1.x;
      const float by = u * u * u * k0.y + 3 * u * u * t * (k0.y + k0.w * h / 3) +
                       3 * u * t * t * (k1.y - k1.w * h / 3) + t * t * t * k1.y;
      best = std::min(best, std::hypot(x - bx, y - by));
    }
  }
  return best;
}

// Pixels of the bounding rectangle the painters can change: within 4.4 + p + 26 thickness of the
// centre line in the old or the new pose.
long long ReachablePixels(const Frame& previous, const Frame& current, const Int4& rect) {
  const float p = 0.7f / (1.2f * current.nativeCamera.x);
  const float reach = 4.4f + p + 26 * current.nativeShape[4].x;
  long long count = 0;
  for (int y = rect.y; y < rect.w; ++y)
    for (int x = rect.x; x < rect.z; ++x) {
      const float k = current.nativeCamera.x;
      const float sx = ((x + 0.5f - 0.5f * current.resolution.x) / k + current.nativeCamera.y - 792) / 1.2f + 835;
      const float sy = ((y + 0.5f - 0.5f * current.resolution.y) / k + current.nativeCamera.z - 798) / 1.2f + 728;
      if (DistanceToTail(current, sx, sy) <= reach || DistanceToTail(previous, sx, sy) <= reach) ++count;
    }
  return count;
}

void PrintRegions(unsigned width, const NamedShape& named, const std::vector<Frame>& frames) {
  long long bounding = 0, reachable = 0, drawn = 0, largest = 0, rectangles = 0, visited = 0, segments = 0;
  int counted = 0, sampled = 0;
  for (std::size_t n = 1; n < frames.size(); ++n) {
    if (ClassifyFrameChange(frames[n - 1], frames[n]) != kChangeTailOnly) continue;
    const Int4 rect = TailRect(frames[n]);
    const ChangeBoxes boxes = TailChangeBoxes(frames[n - 1], frames[n]);
    bounding += Area(rect);
    largest = std::max(largest, Area(rect));
    drawn += boxes.Area();
    rectangles += boxes.count;
    for (int box = 0; box < boxes.count; ++box) {
      const TailSegments reaching = TailSegmentsReaching(frames[n], boxes.boxes[box]);
      visited += std::max(reaching.last - reaching.first + 1, 0);
      segments += std::min(static_cast<int>(std::floor(frames[n].nativeTailMeta.x)) + 1, 8);
    }
    ++counted;
    if (n % 8 == 0) {
      reachable += ReachablePixels(frames[n - 1], frames[n], rect);
      ++sampled;
    }
  }
  if (counted == 0 || sampled == 0) return;
  const double c = counted;
  std::printf(
      "  %-22s %4d tail frames: bounding rectangle %6.0f px (largest %lld), paintable %5.1f %%, "
      "drawn %6.0f px in %.2f rectangles (%.1f %% of the bounding one), segments visited %.2f of %.2f\n",
      named.name, counted, bounding / c, largest,
      100.0 * static_cast<double>(reachable) / static_cast<double>(bounding) * c / sampled, drawn / c, rectangles / c,
      100.0 * static_cast<double>(drawn) / static_cast<double>(bounding),
      static_cast<double>(visited) / static_cast<double>(rectangles),
      static_cast<double>(segments) / static_cast<double>(rectangles));
}

double ProcessCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The rectangles a way draws a tail frame in.
using BoxesOf = ChangeBoxes (*)(const Frame& previous, const Frame& current);

ChangeBoxes ChangeRectangles(const Frame& previous, const Frame& current) { return TailChangeBoxes(previous, current); }

ChangeBoxes BoundingRectangle(const Frame&, const Frame& current) {
  ChangeBoxes boxes;
  boxes.Add(TailRect(current));
  return boxes;
}

ChangeBoxes OneBlock(const Frame&, const Frame& current) {
  const Int4 r = TailRect(current);
  const int x = (r.x + r.z) / 2 / 4 * 4, y = (r.y + r.w) / 2 / 4 * 4;
  ChangeBoxes boxes;
  boxes.Add(Int4{x, y, x + 4, y + 4});
  return boxes;
}

ChangeBoxes BoundingInFour(const Frame&, const Frame& current) {
  const Int4 r = TailRect(current);
  const int x = (r.x + r.z) / 2, y = (r.y + r.w) / 2;
  ChangeBoxes boxes;
  for (const Int4& quarter : {Int4{r.x, r.y, x, y}, Int4{x, r.y, r.z, y}, Int4{r.x, y, x, r.w}, Int4{x, y, r.z, r.w}})
    boxes.Add(quarter);
  return boxes;
}

// A renderer and the rectangles it draws the tail frames in.
struct Way {
  Way(std::string n, BoxesOf b) : name(std::move(n)), boxesOf(b) {}
  std::string name;
  BoxesOf boxesOf;
  std::unique_ptr<PetRenderer> renderer;
  std::vector<double> cpu;
  int composited = 0;
};

HRESULT MeasureCpu(unsigned width, const std::vector<Frame>& frames, const StageLayout& layout,
                   const std::string& other) {
  const unsigned height = width * 3 / 4;
  std::vector<Way> ways;
  ways.emplace_back("change rectangles", ChangeRectangles);
  ways.emplace_back("bounding rectangle", BoundingRectangle);
  if (other.empty()) {
    ways.emplace_back("one 4 x 4 block", OneBlock);
    ways.emplace_back("bounding in four", BoundingInFour);
  }
  for (Way& way : ways) {
    HRESULT hr = PetRenderer::CreateHeadless(way.renderer);
    if (Failed(hr)) return hr;
  }
  if (!other.empty())
    for (BoxesOf boxesOf : {ChangeRectangles, BoundingRectangle}) {
      Way way(std::string(boxesOf == ChangeRectangles ? "change rectangles" : "bounding rectangle") + ", other tree",
              boxesOf);
      const HRESULT hr = PetRenderer::CreateHeadless(way.renderer, ShaderFilesInFolder(other + "/pet/shaders"));
      if (Failed(hr)) return hr;
      ways.push_back(std::move(way));
    }
  for (Way& way : ways) {
    HRESULT hr = way.renderer->SetStageLayout(layout, true);
    if (Succeeded(hr)) hr = way.renderer->RenderFrame(width, height, frames[0], kRenderPartialAllowed, kChangeAll, false);
    if (Failed(hr)) return hr;
  }
  const std::size_t count = ways.size();
  for (int round = 0; round < 2; ++round)
    for (std::size_t n = 1; n < frames.size(); ++n) {
      if (ClassifyFrameChange(frames[n - 1], frames[n]) != kChangeTailOnly) continue;
      for (std::size_t k = 0; k < count; ++k) {
        Way& way = ways[(n + k) % count];
        const ChangeBoxes boxes = way.boxesOf(frames[n - 1], frames[n]);
        glFinish();
        const double start = ProcessCpuMicroseconds();
        const HRESULT hr =
            way.renderer->RenderFrame(width, height, frames[n], kRenderPartialAllowed, kChangeTailOnly, false, boxes);
        glFinish();
        if (Failed(hr)) return hr;
        if (round == 1) {
          way.cpu.push_back(ProcessCpuMicroseconds() - start);
          way.composited += way.renderer->lastFrame().composited;
        }
      }
    }
  std::printf("  process CPU per tail frame (median, mean), %zu frames each:\n", ways[0].cpu.size());
  for (const Way& way : ways) {
    std::vector<double> v = way.cpu;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("    %-32s %7.1f us  %7.1f us  (%d composited)\n", way.name.c_str(), v[v.size() / 2],
                sum / static_cast<double>(v.size()), way.composited);
  }
  return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  std::string other;
  if (argc > 2 && std::strcmp(argv[1], "--against") == 0) {
    other = argv[2];
    argc -= 2;
    argv += 2;
  }
  const unsigned width = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 336;
  const double seconds = argc > 2 ? std::strtod(argv[2], nullptr) : 60;
  const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  UseTailRecording(recording);
  const NamedShape shapes[] = {
      {"default shape", 1000, 1000}, {"long thick tail", 1180, 1320}, {"short thin tail", 760, 720}};
  std::printf("%u x %u, %.0f s of tail motion\n", width, width * 3 / 4, seconds);
  StageLayout layout;
  for (const NamedShape& shape : shapes) PrintRegions(width, shape, TailFrames(width, shape, seconds, layout));
  const std::vector<Frame> frames = TailFrames(width, shapes[0], seconds, layout);
  const HRESULT hr = MeasureCpu(width, frames, layout, other);
  if (Failed(hr)) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(hr).c_str());
    return 1;
  }
  return 0;
}
