#include "pet/behaviour/typing_trackers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pet/behaviour/arc_height.h"
#include "pet/behaviour/typing_cells.h"

namespace {

constexpr float kLongAgo = 3;                // strike times are capped here
constexpr float kTravelSeconds = 0.16f;      // a move from cell to cell
constexpr float kStrikeSeconds = 0.24f;      // a strike lasts this long before a release may start
constexpr float kFocusSeconds = 0.32f;       // the focus stays on a struck key this long
constexpr float kLetGoRelease = 0.1f;        // a key released this far counts as let go
constexpr float kTakeOverSeconds = 0.17f;    // a covering paw takes over a key the busy paw struck this recently
constexpr float kHeldKeyStrikeTime = 0.42f;  // moving onto a key already held is past its strike and focus time
constexpr float kGazeRiseSeconds = 0.2f;     // the typing gaze strengthens and fades over this
constexpr float kEngageRate = 8;             // engagement per second while engaged
constexpr float kWithdrawRate = 5;           // and its fall per second once no longer
constexpr float kCellFollowRate = 24;        // the smoothed cell closes 1 - e^(-rate * seconds) of its way
constexpr float kFocusReleaseCap = 1;
constexpr float kPawReleaseCap = 1.125f;     // a released paw hovers until its release reaches this

TrackerSlots SlotsOf(Tracker tracker) {
  switch (tracker) {
    case Tracker::kFocus: return kFocusSlots;
    case Tracker::kLeftPaw: return kLeftPawSlots;
    case Tracker::kRightPaw: return kRightPawSlots;
  }
  return kFocusSlots;
}

const KeyCell kSpaceBarCell{6.875f, 5.5f};

// A key slot never written reads as no key, struck long ago, not engaged and fully released.
TrackerKeySlot KeySlotOf(const Frame& frame, FeedbackSlot<TrackerKeySlot> slot) {
  const TrackerKeySlot key = ReadSlot(frame, slot);
  return key.onePlusRelease < 0.5f ? TrackerKeySlot{0, kLongAgo, 0, 2} : key;
}

// The two keys of a key pair (this frame's keys or the held ones): the latest, and the latest of
// the other hand than the latest's.
struct KeyBytes {
  std::uint32_t latest, otherHand;
};

KeyBytes BytesOf(KeyPair pair) { return {pair & 0xFF, (pair >> 8) & 0xFF}; }

}  // namespace

void TypingTrackerStep(Tracker tracker, const Frame& previous, Frame& frame, const FrameInput& input,
                       BusyPaw busyPaw) {
  const TrackerSlots slots = SlotsOf(tracker);
  const bool isPaw = tracker != Tracker::kFocus;
  const float releaseCap = isPaw ? kPawReleaseCap : kFocusReleaseCap;
  const int self = static_cast<int>(tracker);
  const bool ownHandIsRight = tracker == Tracker::kRightPaw;
  const Tracker otherPaw = ownHandIsRight ? Tracker::kLeftPaw : Tracker::kRightPaw;
  const float dt = frame.clockInput.y;

  // Defaults for slots never written: resting over the space bar.
  const bool fresh = ReadSlot(previous, slots.key).onePlusRelease < 0.5f;
  TrackerKeySlot key = KeySlotOf(previous, slots.key);
  TrackerCellSlot cell = fresh ? TrackerCellSlot{kSpaceBarCell.column, kSpaceBarCell.row, kSpaceBarCell.column,
                                                 kSpaceBarCell.row}
                               : ReadSlot(previous, slots.cell);
  TrackerTravelSlot travel = ReadSlot(previous, slots.travel);
  if (travel.onePlusStartHeight < 0.5f) travel = {cell.targetColumn, cell.targetRow, 1, 1};
  const int currentKey = static_cast<int>(key.key);
  const TrackerKeySlot otherPawSlot = KeySlotOf(previous, SlotsOf(otherPaw).key);
  const int otherPawKey = static_cast<int>(otherPawSlot.key);

  // Which keys this tracker takes: the focus every key, a paw its own hand's, a covering paw all.
  const bool covering = isPaw && busyPaw != kNoPawBusy && busyPaw != self;
  auto passes = [&](std::uint32_t k) {
    return k != 0 && (!isPaw || covering || IsRightPawKey(k) == ownHandIsRight);
  };
  auto firstPassing = [&](KeyBytes keys) {
    const std::uint32_t k = passes(keys.latest) ? keys.latest : passes(keys.otherHand) ? keys.otherHand : 0;
    return static_cast<int>(k);
  };
  const KeyBytes typed = BytesOf(input.keysThisFrame);
  const KeyBytes held = BytesOf(input.keysHeld);
  auto isHeld = [&](int k) {
    const auto code = static_cast<std::uint32_t>(k);
    return k >= 1 && (code == held.latest || code == held.otherHand);
  };

  int newKey = firstPassing(typed);

  // A covering paw takes over the busy paw's key while it is held or just struck.
  if (covering && newKey == 0 && otherPawKey > 0 && otherPawKey != currentKey &&
      (isHeld(otherPawKey) || otherPawSlot.sinceStrike < kTakeOverSeconds))
    newKey = otherPawKey;

  // A held key to go back to, once the current strike is over.
  int heldKey = firstPassing(held);
  if (newKey != 0 || heldKey == currentKey || key.sinceStrike < kStrikeSeconds ||
      (isPaw && !covering && heldKey == otherPawKey))
    heldKey = 0;

  int target = heldKey != 0 ? heldKey : newKey;

  // A busy paw parks; a paw whose borrowed key its own paw has struck again lets go of it.
  bool parked = false;
  if (isPaw) {
    if (busyPaw == self) {
      key.key = -std::abs(key.key);
      target = 0;
      parked = true;
    } else if (busyPaw == kNoPawBusy && target == 0 && currentKey >= 1 &&
               IsRightPawKey(static_cast<std::uint32_t>(currentKey)) != ownHandIsRight) {
      const bool currentIsRight = !ownHandIsRight;
      const std::uint32_t otherHandLatest =
          (typed.latest != 0 && IsRightPawKey(typed.latest) == currentIsRight)     ? typed.latest
          : (typed.otherHand != 0 && IsRightPawKey(typed.otherHand) == currentIsRight) ? typed.otherHand
                                                                                 : 0;
      if (otherHandLatest == static_cast<std::uint32_t>(currentKey)) key.key = -std::abs(key.key);
    }
  }

  const float released = std::max(0.f, key.onePlusRelease - 1);

  bool holding = false;
  if (!parked) {
    const int down = target != 0 ? target : (key.key > 0 && released == 0) ? currentKey : 0;
    holding = isHeld(down);
  }

  // How much of this step the tracker stays engaged: the focus until the key has been let go or its
  // focus time is over, a paw on its key until its hover ends.
  const float holdWindow = (!isPaw || key.key <= 0)
                               ? std::max(kLetGoRelease - released, kFocusSeconds - key.sinceStrike)
                               : std::max(kStrikeSeconds - key.sinceStrike, 0.f) + kPawReleaseCap - released;
  float engaged = (target != 0 || holding) ? dt : std::clamp(holdWindow, 0.f, dt);
  if ((key.key < 0 && target == 0) || (isPaw && target != 0 && key.engagement <= 0)) engaged = 0;

  // A new strike once the focus has settled and the last key has been let go.
  const bool restrike = target != 0 && key.sinceStrike >= kFocusSeconds && released >= kLetGoRelease;

  // Travel.
  const KeyCell targetCell =
      target != 0 ? CellOfKey(static_cast<std::uint32_t>(target)) : KeyCell{cell.targetColumn, cell.targetRow};
  const TypingGazeSlot gazeSlot = ReadSlot(previous, kSlotTypingGaze);
  TypingGazeSlot gaze = gazeSlot.initialised < 0.5f ? TypingGazeSlot{input.windowX, input.windowY, 0, 1} : gazeSlot;
  const bool atOnce = target != 0 && (isPaw ? key.engagement <= 0 : restrike && gaze.strength <= 0);
  if (atOnce) {
    travel = {targetCell.column, targetCell.row, 1, 1};
  } else if (targetCell.column != cell.targetColumn || targetCell.row != cell.targetRow ||
             (isPaw && target != 0 && released > 0)) {
    // A new move starts where the old one has got to, at the paw's height there.
    const float startHeight = isPaw ? ArcHeight(travel, cell, released) : 0.f;
    const float along = Smoothstep(travel.progress);
    travel.fromColumn += (cell.targetColumn - travel.fromColumn) * along;
    travel.fromRow += (cell.targetRow - travel.fromRow) * along;
    travel.progress = 0;
    travel.onePlusStartHeight = 1 + startHeight;
  } else {
    travel.progress = std::min(travel.progress + dt / kTravelSeconds, 1.f);
  }
  WriteSlot(frame, slots.travel, travel);

  // Typing gaze: strengthens while engaged; once typing is over it takes the pointer again.
  if (!isPaw) {
    if (!restrike) {
      gaze.strength = std::clamp(
          std::min(gaze.strength + engaged / kGazeRiseSeconds, 1.f) - (dt - engaged) / kGazeRiseSeconds, 0.f, 1.f);
      if (target == 0 && !holding && key.sinceStrike + dt >= kFocusSeconds) {
        gaze.x = input.windowX;
        gaze.y = input.windowY;
      }
    }
    WriteSlot(frame, kSlotTypingGaze, gaze);
  }

  // Key and cell.
  if (target == 0) {
    if (key.key >= 0) key.sinceStrike = std::min(key.sinceStrike + dt, kLongAgo);
  } else {
    key.key = static_cast<float>(target);
    key.sinceStrike = heldKey != 0 ? kHeldKeyStrikeTime : 0.f;
    cell.targetColumn = targetCell.column;
    cell.targetRow = targetCell.row;
    if (key.engagement == 0) {
      cell.column = targetCell.column;
      cell.row = targetCell.row;
    }
  }
  const float releaseStep = key.key >= 0 ? std::clamp(key.sinceStrike - kStrikeSeconds, 0.f, dt) : dt;
  key.onePlusRelease = (target != 0 || holding) ? 1.f : 1 + std::min(releaseStep + released, releaseCap);
  key.engagement =
      std::clamp(std::min(key.engagement + kEngageRate * engaged, 1.f) - kWithdrawRate * (dt - engaged), 0.f, 1.f);
  WriteSlot(frame, slots.key, key);
  const float follow = 1 - std::exp(-kCellFollowRate * dt);
  cell.column += (cell.targetColumn - cell.column) * follow;
  cell.row += (cell.targetRow - cell.row) * follow;
  WriteSlot(frame, slots.cell, cell);
}
