#pragma once
// The frame loop's waiting: draining the event queue, one precise single-shot wake-up timer, and
// blocking until an event, input or the timer arrives.
#include <cstdint>
#include <memory>

#include "pet/base/pet_event.h"

class QSocketNotifier;

class WakeTimer {
 public:
  // Each firing reaches the sink as a kWakeTimer event. Throws HResultError when the system
  // refuses the timer.
  explicit WakeTimer(PetEventSink sink);
  ~WakeTimer();
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // Fires once after delay100ns (100-ns units, at least 1). Throws HResultError on failure.
  void Arm(std::int64_t delay100ns);
  void Cancel();

 private:
  PetEventSink sink_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Handles every event already queued.
void DrainEvents();

// Blocks until at least one event (a window or socket event, a posted message or the wake timer)
// has been handled.
void WaitForEvents();

// As WaitForEvents, but returns after at most `milliseconds` even when nothing happened.
void WaitForEventsAtMost(int milliseconds);
