// Generates pet/resources/tail-recording.bin: a tail that lives. It breathes in a slow sway that
// travels from the root to the tip, rests now and then for a second or two, swings a little higher or
// lower over the minutes, and now and then flicks its tip. Deterministic: the same program writes the
// same bytes.
//
// The tail is a chain of eight segments rooted at stage (835, 690), lying as a long S: out to the
// right, up, and the tip curling back outwards. A pose is the eight segment directions.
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
constexpr double kSpacing = 0.93;  // knot distance as a share of the segment's reach
constexpr double kPi = 3.14159265358979323846;
constexpr std::array<double, 8> kReach = {117.5, 117.5, 50.5, 50.5, 28, 28, 25.75, 25.75};
// Segment directions (radians, y down) of the resting S.
constexpr std::array<double, 8> kRestAngle = {-0.07, -0.06, -0.32, -0.78, -1.1, -1.15, -0.85, -1.6};
// How far the breathing wave and the slow swing turn each segment, and how the wave lags along it.
constexpr std::array<double, 8> kWaveTurn = {0.008, 0.013, 0.02, 0.027, 0.034, 0.04, 0.046, 0.05};
constexpr std::array<double, 8> kSwingTurn = {0.03, 0.06, 0.1, 0.12, 0.13, 0.13, 0.13, 0.13};
constexpr std::array<double, 8> kFlickTurn = {0, 0, 0, 0.05, 0.18, 0.4, 0.7, 0.9};
constexpr double kWaveLag = 0.5;  // radians of phase per segment: the wave runs out to the tip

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

double Smoothstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

struct Rest {
  int start, length;  // frames of stillness; the sway eases out before and back in after
};

struct Flick {
  int start, length;
  double size;  // radians at the tip, upwards
};

// The plan of the loop: rests every 7 to 13 s for 1.2 to 2.6 s (the loop starts and ends in one),
// and tip flicks in some of the stretches between.
struct Plan {
  std::vector<Rest> rests;
  std::vector<Flick> flicks;
};

constexpr int kEase = 24;  // frames over which the sway fades out before a rest and back after it

Plan MakePlan(Random& random) {
  Plan plan;
  plan.rests.push_back({0, 40});
  int t = 40;
  for (;;) {
    const int active = random.Between(180, 330);
    const int rest = random.Between(45, 90);
    if (t + active + rest + 300 > kTailLoopFrames) break;
    if (random.Uniform(0, 1) < 0.5) {
      const int length = random.Between(12, 18);
      const int at = t + kEase + random.Between(0, active - 2 * kEase - length);
      plan.flicks.push_back({at, length, -random.Uniform(0.7, 1.0)});
    }
    t += active;
    plan.rests.push_back({t, rest});
    t += rest;
  }
  plan.rests.push_back({kTailLoopFrames - 40, 40});
  return plan;
}

// How much the sway is on at `frame`: 0 in a rest, easing to 1 between rests.
double SwayWeight(const Plan& plan, double frame) {
  double weight = 1;
  for (const Rest& rest : plan.rests) {
    const double before = (rest.start - frame) / kEase, after = (frame - rest.start - rest.length) / kEase;
    if (frame >= rest.start && frame <= rest.start + rest.length) return 0;
    weight = std::min(weight, Smoothstep(std::max(before, after)));
  }
  return weight;
}

// Sway phase: it advances only while the sway is on, so the tail holds exactly still in a rest. The
// speed is chosen so that the loop holds whole periods of both the breathing and the swing.
struct Phases {
  std::vector<double> progress;  // per frame, 0..1 over the loop
};

Phases MakePhases(const Plan& plan) {
  Phases phases;
  phases.progress.assign(kTailLoopFrames + 1, 0);
  double total = 0;
  for (int f = 0; f < kTailLoopFrames; ++f) {
    phases.progress[f] = total;
    total += SwayWeight(plan, f + 0.5);
  }
  phases.progress[kTailLoopFrames] = total;
  for (double& p : phases.progress) p /= total;
  return phases;
}

double Progress(const Phases& phases, double frame) {
  const int f = std::clamp(static_cast<int>(std::floor(frame)), 0, kTailLoopFrames - 1);
  return phases.progress[f] + (phases.progress[f + 1] - phases.progress[f]) * (frame - f);
}

constexpr int kBreaths = 30;  // breathing periods in the loop: about 7 s each while swaying
constexpr int kSwings = 3;    // slow rises and falls of the whole tail

std::array<double, 8> AnglesAt(const Plan& plan, const Phases& phases, double frame) {
  const double progress = Progress(phases, frame);
  const double weight = SwayWeight(plan, frame);
  const double breath = 2 * kPi * kBreaths * progress;
  const double swing = std::sin(2 * kPi * kSwings * progress) * 0.6 + std::sin(2 * kPi * 7 * progress) * 0.4;
  std::array<double, 8> angles{};
  for (int i = 0; i < 8; ++i) {
    angles[i] = kRestAngle[i] + kSwingTurn[i] * swing + weight * kWaveTurn[i] * std::sin(breath - kWaveLag * i);
  }
  for (const Flick& flick : plan.flicks) {
    const double u = (frame - flick.start) / flick.length;
    if (u <= 0 || u >= 1) continue;
    // a quick snap out and a softer return, the tip a little behind
    for (int i = 0; i < 8; ++i) {
      const double v = std::clamp(u * 1.15 - 0.15 * (i - 4) / 4.0, 0.0, 1.0);
      const double shape = std::sin(kPi * v) * std::sin(kPi * v) * (1 - 0.35 * v);
      angles[i] += flick.size * kFlickTurn[i] * shape;
    }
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
      x += kReach[k - 1] * kSpacing * std::cos(angles[k - 1]);
      y += kReach[k - 1] * kSpacing * std::sin(angles[k - 1]);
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

// Record times: spaced by how fast the tail moves (dense in flicks, sparse in rests, at most 85
// frames apart), with the spacing scaled so that the loop takes exactly kRecordCount records.
std::vector<int> PlanTimes(const Plan& plan, const Phases& phases) {
  std::vector<double> speed(kTailLoopFrames);
  TailRecord previous = RecordAt(0, AnglesAt(plan, phases, 0));
  for (int f = 0; f < kTailLoopFrames; ++f) {
    const TailRecord next = RecordAt(f + 1, AnglesAt(plan, phases, f + 1));
    speed[f] = Motion(previous, next);
    previous = next;
  }
  // a record where every rest begins and ends, so that the tail holds exactly still between them
  std::vector<bool> edges(kTailLoopFrames + 1, false);
  for (const Rest& rest : plan.rests) {
    edges[std::clamp(rest.start, 0, kTailLoopFrames)] = true;
    edges[std::clamp(rest.start + rest.length, 0, kTailLoopFrames)] = true;
  }
  auto times = [&](double budget) {
    std::vector<int> out = {0};
    double owed = 0;
    for (int f = 0; f < kTailLoopFrames; ++f) {
      owed += std::sqrt(speed[f]) / budget;
      const int gap = f + 1 - out.back();
      if (f + 1 == kTailLoopFrames || owed >= 1 || gap >= kMaxGap || edges[f + 1]) {
        out.push_back(f + 1);
        owed = 0;
      }
    }
    return out;
  };
  double lo = 1e-3, hi = 10;
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(lo * hi);
    (times(mid).size() > kRecordCount ? lo : hi) = mid;
  }
  std::vector<int> out = times(hi);
  // settle the last few records: split the longest gaps until the count is exact
  while (out.size() < kRecordCount) {
    std::size_t widest = 1;
    for (std::size_t i = 1; i < out.size(); ++i)
      if (out[i] - out[i - 1] > out[widest] - out[widest - 1]) widest = i;
    if (out[widest] - out[widest - 1] < 2) return {};
    out.insert(out.begin() + widest, (out[widest] + out[widest - 1]) / 2);
  }
  if (out.size() != kRecordCount) return {};
  return out;
}

TailRecording Generate() {
  Random random;
  const Plan plan = MakePlan(random);
  const Phases phases = MakePhases(plan);
  TailRecording recording;
  for (int time : PlanTimes(plan, phases)) recording.push_back(RecordAt(time, AnglesAt(plan, phases, time)));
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
