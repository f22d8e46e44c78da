/*
 * Reads two clocks as seconds in floating point.
 */
#include "platform/frame_clock.h"

#include <time.h>

#include <chrono>

double FrameClockNow() {
  using Clock = std::chrono::steady_clock;
  // Set once, by the first call, before that call's second reading, so the result is never
  // negative.
  static const Clock::time_point origin = Clock::now();
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin);
  return static_cast<double>(elapsed.count()) / 1e9;
}

double SystemUptimeSeconds() {
  timespec uptime{};
  clock_gettime(CLOCK_BOOTTIME, &uptime);
  return static_cast<double>(uptime.tv_sec) + static_cast<double>(uptime.tv_nsec) / 1e9;
}
