// Generates pet/resources/tail-recording.bin: a slow, natural sway with long still stretches, so
// that an idle cat mostly sleeps. Deterministic: the same program writes the same bytes.
//
// The tail is a chain of eight segments rooted at stage (835, 690). A pose is two numbers: swing
// (raises or lowers the whole tail) and curl (bends the tip). Each sway eases from one pose to the
// next with the tip lagging behind the root; between sways the tail holds still.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "pet/base/float4.h"
#include "pet/behaviour/tail_recording.h"

namespace {

constexpr int kRecordCount = 2081;
constexpr int kMaxGap = 85;
constexpr std::int16_t kDrawnLength = 12857;  // 6.278 segments
constexpr double kRootX = 835, kRootY = 690;
constexpr double kTangentLength = 0.89;
constexpr std::array<double, 8> kReach = {117.5, 117.5, 50.5, 50.5, 28, 28, 25.75, 25.75};
// Segment directions (radians, y down) of the resting tail, and how much swing and curl turn them.
constexpr std::array<double, 8> kRestAngle = {0.0, -0.24, -0.6, -0.95, -1.25, -1.5, -1.74, -1.95};
constexpr std::array<double, 8> kSwingTurn = {0.08, 0.2, 0.3, 0.36, 0.4, 0.42, 0.44, 0.44};
constexpr std::array<double, 8> kCurlTurn = {0.0, 0.02, 0.08, 0.16, 0.26, 0.36, 0.44, 0.48};

struct Pose {
  double swing = 0, curl = 0;
};

struct Sway {
  int start, duration;  // frames
  Pose from, to;
};

// Deterministic pseudo-random numbers.
class Random {
 public:
  double Uniform(double lo, double hi) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return lo + (hi - lo) * (state_ / 4294967296.0);
  }
  int Between(int lo, int hi) { return static_cast<int>(std::floor(Uniform(lo, hi + 1))); }

 private:
  std::uint32_t state_ = 0x9E3779B9u;
};

double Smootherstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * x * (x * (x * 6 - 15) + 10);
}

// Segment angles at `frame` within a sway: the tip starts later and arrives later than the root.
std::array<double, 8> SwayAngles(const Sway& sway, double frame) {
  std::array<double, 8> angles{};
  const double lagPerSegment = sway.duration * 0.035;
  const double travel = sway.duration - lagPerSegment * 7;
  for (int i = 0; i < 8; ++i) {
    const double progress = Smootherstep((frame - sway.start - lagPerSegment * i) / travel);
    const double swing = sway.from.swing + (sway.to.swing - sway.from.swing) * progress;
    const double curl = sway.from.curl + (sway.to.curl - sway.from.curl) * progress;
    angles[i] = kRestAngle[i] + swing * kSwingTurn[i] + curl * kCurlTurn[i];
  }
  return angles;
}

std::int16_t Fixed(double v, double scale) { return static_cast<std::int16_t>(std::lround(v * scale)); }

TailRecord RecordAt(int time, const std::array<double, 8>& angles) {
  TailRecord record;
  record.time = static_cast<std::uint16_t>(time);
  record.drawnLength = kDrawnLength;
  double x = kRootX, y = kRootY;
  for (int k = 0; k <= 8; ++k) {
    if (k > 0) {
      x += kReach[k - 1] * kTangentLength * std::cos(angles[k - 1]);
      y += kReach[k - 1] * kTangentLength * std::sin(angles[k - 1]);
    }
    const double direction = k == 0 ? angles[0] : k == 8 ? angles[7] : (angles[k - 1] + angles[k]) / 2;
    record.knots[k] = {Fixed(x, 16), Fixed(y, 16), Fixed(kTangentLength * std::cos(direction), 4096),
                       Fixed(kTangentLength * std::sin(direction), 4096)};
  }
  return record;
}

// How far the tail moves between two records (stage units): the largest displacement of a knot or
// of a curve control point beside it.
float Motion(const TailRecord& a, const TailRecord& b) {
  double most = 0;
  for (int k = 0; k < kTailKnotCount; ++k) {
    const double dx = (b.knots[k][0] - a.knots[k][0]) / 16.0, dy = (b.knots[k][1] - a.knots[k][1]) / 16.0;
    const double dtx = (b.knots[k][2] - a.knots[k][2]) / 4096.0, dty = (b.knots[k][3] - a.knots[k][3]) / 4096.0;
    const double handle = std::max(k > 0 ? kReach[k - 1] : 0.0, k < 8 ? kReach[k] : 0.0) / 3;
    most = std::max({most, std::hypot(dx, dy), std::hypot(dx + handle * dtx, dy + handle * dty),
                     std::hypot(dx - handle * dtx, dy - handle * dty)});
  }
  return static_cast<float>(most);
}

// Sways separated by holds; the loop starts and ends holding the resting pose.
std::vector<Sway> PlanSways(Random& random) {
  std::vector<Sway> sways;
  const int returnDuration = 120, lastHoldMin = 240;
  Pose pose;
  int t = 300;  // the first hold
  for (;;) {
    const int duration = random.Between(80, 200);
    const int hold = random.Between(100, 400);
    if (t + duration + hold + returnDuration + lastHoldMin > kTailLoopFrames) break;
    Pose next{random.Uniform(-1, 1), random.Uniform(-0.8, 0.8)};
    if (std::abs(next.swing - pose.swing) < 0.3) next.swing = -next.swing;
    sways.push_back({t, duration, pose, next});
    pose = next;
    t += duration + hold;
  }
  sways.push_back({t, returnDuration, pose, Pose{}});
  return sways;
}

// Record times: every sway gets a share of the records by its length; holds get one record per
// 85 frames at most.
std::vector<int> PlanTimes(const std::vector<Sway>& sways) {
  std::vector<std::pair<int, int>> holds;  // start, length
  int t = 0;
  for (const Sway& sway : sways) {
    holds.push_back({t, sway.start - t});
    t = sway.start + sway.duration;
  }
  holds.push_back({t, kTailLoopFrames - t});

  int holdRecords = 0;
  for (const auto& [start, length] : holds) holdRecords += (length + kMaxGap - 1) / kMaxGap;
  int movingFrames = 0;
  for (const Sway& sway : sways) movingFrames += sway.duration;
  const int movingRecords = kRecordCount - 1 - holdRecords;

  std::vector<int> times = {0};
  int given = 0, framesSoFar = 0;
  for (std::size_t i = 0; i <= sways.size(); ++i) {
    const auto [holdStart, holdLength] = holds[i];
    const int chunks = (holdLength + kMaxGap - 1) / kMaxGap;
    for (int c = 1; c <= chunks; ++c) times.push_back(holdStart + static_cast<int>(std::lround(1.0 * c * holdLength / chunks)));
    if (i == sways.size()) break;
    const Sway& sway = sways[i];
    framesSoFar += sway.duration;
    const int share = static_cast<int>(std::lround(1.0 * movingRecords * framesSoFar / movingFrames)) - given;
    given += share;
    if (share > sway.duration) return {};  // more records than frames: the plan is too still
    for (int j = 1; j <= share; ++j)
      times.push_back(sway.start + static_cast<int>(std::lround(1.0 * j * sway.duration / share)));
  }
  return times;
}

TailRecording Generate() {
  Random random;
  const std::vector<Sway> sways = PlanSways(random);
  const std::vector<int> times = PlanTimes(sways);
  TailRecording recording;
  for (int time : times) {
    // The sway under way at `time`, or the one that ended last (its end pose holds).
    const Sway* current = &sways.front();
    for (const Sway& sway : sways)
      if (sway.start <= time) current = &sway;
    recording.push_back(RecordAt(time, SwayAngles(*current, time < sways.front().start ? current->start : time)));
  }
  for (std::size_t i = 0; i + 1 < recording.size(); ++i) recording[i].motion = Motion(recording[i], recording[i + 1]);
  return recording;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: purrkey-tail-recording OUTPUT\n");
    return 2;
  }
  const TailRecording recording = Generate();
  if (recording.size() != kRecordCount || recording.front().knots != recording.back().knots) {
    std::fprintf(stderr, "purrkey-tail-recording: the plan does not close the loop (%zu records)\n", recording.size());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  const std::string bytes = EncodeTailRecording(recording);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "purrkey-tail-recording: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
