#include "pet/behaviour/typing_trackers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pet/behaviour/arc_height.h"
#include "pet/behaviour/typing_cells.h"

namespace {

constexpr float kLongAgo = 3;           // strike times are capped here
constexpr float kTravelSeconds = 0.16f;
constexpr float kStrikeSeconds = 0.24f;  // a strike lasts this long before a release may start
constexpr float kFocusSeconds = 0.32f;
constexpr float kGazeRiseSeconds = 0.2f;

struct TrackerSlots {
  int key, cell, travel;
  float releaseCap;
};

TrackerSlots SlotsOf(Tracker tracker) {
  switch (tracker) {
    case Tracker::kFocus: return {kSlotFocusKey, kSlotFocusCell, kSlotFocusTravel, 1.f};
    case Tracker::kLeftPaw: return {kSlotLeftKey, kSlotLeftCell, kSlotLeftTravel, 1.125f};
    case Tracker::kRightPaw: return {kSlotRightKey, kSlotRightCell, kSlotRightTravel, 1.125f};
  }
  return {};
}

const KeyCell kSpaceBarCell{6.875f, 5.5f};

Float4 KeySlot(const Frame& frame, int slot) {
  const Float4 a = frame.feedback[slot];
  return a.w < 0.5f ? Float4{0, kLongAgo, 0, 2} : a;
}

std::uint32_t Byte(std::uint32_t pair, int index) { return (pair >> (8 * index)) & 0xFF; }

}  // namespace

void TypingTrackerStep(Tracker tracker, const Frame& previous, Frame& frame, const FrameInput& input,
                       BusyPaw busyPaw) {
  const TrackerSlots slots = SlotsOf(tracker);
  const bool isPaw = tracker != Tracker::kFocus;
  const int self = static_cast<int>(tracker);
  const bool ownHandIsRight = tracker == Tracker::kRightPaw;
  const Tracker otherPaw = ownHandIsRight ? Tracker::kLeftPaw : Tracker::kRightPaw;
  const float dt = frame.clockInput.y;

  // Defaults for slots never written.
  const bool fresh = previous.feedback[slots.key].w < 0.5f;
  Float4 a = KeySlot(previous, slots.key);
  Float4 b = fresh ? Float4{kSpaceBarCell.column, kSpaceBarCell.row, kSpaceBarCell.column, kSpaceBarCell.row}
                   : previous.feedback[slots.cell];
  Float4 p = previous.feedback[slots.travel];
  if (p.w < 0.5f) p = {b.z, b.w, 1, 1};
  const int cur = static_cast<int>(a.x);
  float t = a.y;
  const Float4 other = KeySlot(previous, SlotsOf(otherPaw).key);
  const int otherKey = static_cast<int>(other.x);

  // Which keys this tracker takes.
  const bool covering = isPaw && busyPaw != kNoPawBusy && busyPaw != self;
  auto passes = [&](std::uint32_t key) {
    return key != 0 && (!isPaw || covering || IsRightPawKey(key) == ownHandIsRight);
  };
  const std::uint32_t k0 = Byte(input.keysThisFrame, 0), k1 = Byte(input.keysThisFrame, 1);
  const std::uint32_t h0 = Byte(input.keysHeld, 0), h1 = Byte(input.keysHeld, 1);
  auto isHeld = [&](int key) { return key >= 1 && (static_cast<std::uint32_t>(key) == h0 || static_cast<std::uint32_t>(key) == h1); };

  // A new key.
  int n = passes(k0) ? static_cast<int>(k0) : passes(k1) ? static_cast<int>(k1) : 0;

  // A covering paw takes over the busy paw's key.
  if (covering && n == 0 && otherKey > 0 && otherKey != cur && (isHeld(otherKey) || other.y < 0.17f))
    n = otherKey;

  // A held key.
  int k = passes(h0) ? static_cast<int>(h0) : passes(h1) ? static_cast<int>(h1) : 0;
  if (n != 0 || k == cur || t < kStrikeSeconds || (isPaw && !covering && k == otherKey)) k = 0;

  // The held key, else the new one.
  int target = k != 0 ? k : n;

  // Parking and hand-back.
  bool parked = false;
  if (isPaw) {
    if (busyPaw == self) {
      a.x = -std::abs(a.x);
      target = 0;
      parked = true;
    } else if (busyPaw == kNoPawBusy && target == 0 && cur >= 1 &&
               IsRightPawKey(static_cast<std::uint32_t>(cur)) != ownHandIsRight) {
      const bool curIsRight = !ownHandIsRight;
      const std::uint32_t otherHandLatest = (k0 != 0 && IsRightPawKey(k0) == curIsRight)   ? k0
                                            : (k1 != 0 && IsRightPawKey(k1) == curIsRight) ? k1
                                                                                           : 0;
      if (otherHandLatest == static_cast<std::uint32_t>(cur)) a.x = -std::abs(a.x);
    }
  }

  // How long the last key has been up.
  const float e = std::max(0.f, a.w - 1);
  float s = a.x;

  // Holding.
  bool holding = false;
  if (!parked) {
    const int key = target != 0 ? target : (s > 0 && e == 0) ? cur : 0;
    holding = isHeld(key);
  }

  // The engaged part of this step.
  const float hold = (!isPaw || s <= 0) ? std::max(0.1f - e, kFocusSeconds - t)
                                        : std::max(kStrikeSeconds - t, 0.f) + 1.125f - e;
  float engaged = (target != 0 || holding) ? dt : std::clamp(hold, 0.f, dt);
  if ((s < 0 && target == 0) || (isPaw && target != 0 && a.z <= 0)) engaged = 0;

  // A new strike once the focus has settled and the last key has been up a tenth of a second.
  const bool restrike = target != 0 && t >= kFocusSeconds && e >= 0.1f;

  // Travel.
  const KeyCell targetCell = target != 0 ? CellOfKey(static_cast<std::uint32_t>(target)) : KeyCell{b.z, b.w};
  const Float4 gazeSlot = previous.feedback[kSlotTypingGaze];
  Float4 v = gazeSlot.w < 0.5f ? Float4{input.windowX, input.windowY, 0, 1} : gazeSlot;
  const bool atOnce = target != 0 && (isPaw ? a.z <= 0 : restrike && v.z <= 0);
  if (atOnce) {
    p = {targetCell.column, targetCell.row, 1, 1};
  } else if (targetCell.column != b.z || targetCell.row != b.w || (isPaw && target != 0 && e > 0)) {
    const float lift = isPaw ? ArcHeight(p, b, e) : 0.f;
    const float g = Smoothstep(p.z);
    p.x += (b.z - p.x) * g;
    p.y += (b.w - p.y) * g;
    p.z = 0;
    p.w = 1 + lift;
  } else {
    p.z = std::min(p.z + dt / kTravelSeconds, 1.f);
  }
  frame.feedback[slots.travel] = p;

  // Typing gaze.
  if (!isPaw) {
    if (!restrike) {
      v.z = std::clamp(std::min(v.z + engaged / kGazeRiseSeconds, 1.f) - (dt - engaged) / kGazeRiseSeconds, 0.f, 1.f);
      if (target == 0 && !holding && t + dt >= kFocusSeconds) {
        v.x = input.windowX;
        v.y = input.windowY;
      }
    }
    frame.feedback[kSlotTypingGaze] = v;
  }

  // Key and cell.
  if (target == 0) {
    if (s >= 0) t = std::min(t + dt, kLongAgo);
  } else {
    s = static_cast<float>(target);
    t = k != 0 ? 0.42f : 0.f;
    b.z = targetCell.column;
    b.w = targetCell.row;
    if (a.z == 0) {
      b.x = targetCell.column;
      b.y = targetCell.row;
    }
  }
  const float r = s >= 0 ? std::clamp(t - kStrikeSeconds, 0.f, dt) : dt;
  a.w = (target != 0 || holding) ? 1.f : 1 + std::min(r + e, slots.releaseCap);
  a.z = std::clamp(std::min(a.z + 8 * engaged, 1.f) - 5 * (dt - engaged), 0.f, 1.f);
  frame.feedback[slots.key] = {s, t, a.z, a.w};
  const float q = 1 - std::exp(-24 * dt);
  b.x += (b.z - b.x) * q;
  b.y += (b.w - b.y) * q;
  frame.feedback[slots.cell] = b;
}
