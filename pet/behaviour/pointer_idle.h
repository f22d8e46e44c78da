#pragma once
// Notices when the pointer has rested long enough for the cat to lose interest.
#include <cstdint>

struct PointerIdleAnswer {
  double idleness = 0;  // 0 while the pointer is active, 1 when it has rested
  double nextFrameTime = 0;  // when the idleness next changes without new activity (+infinity: never)
};

class PointerIdleTracker {
 public:
  // Once per frame with the pointer in screen pixels and the FrameInput buttons word.
  PointerIdleAnswer Poll(std::int32_t screenX, std::int32_t screenY, double now, std::uint32_t buttons);

  // When the idleness next changes on its own, as the last Poll answered.
  double NextFrameTime() const { return nextFrameTime_; }

  // Forgets everything: the next Poll starts afresh and counts as activity.
  void Reset() { *this = PointerIdleTracker(); }

 private:
  bool started_ = false;
  std::int32_t lastX_ = 0, lastY_ = 0;
  bool buttonsHeld_ = false;
  double lastActivity_ = 0;
  double wakeTime_ = 0;
  double idlenessAtWake_ = 0;
  double nextFrameTime_ = 0;
};
