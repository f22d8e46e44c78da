/*
 * Counts the processors in the affinity mask, then uses LP_NUM_THREADS twice: as 0 only while the
 * threadless screen opens, then as the cap for screens made later.
 */
#include "platform/rasteriser_threads.h"

#include <sched.h>

#include <cstdlib>
#include <string>

#include "platform/threadless_gl_screen.h"

namespace {
constexpr char kThreadsVariable[] = "LP_NUM_THREADS";
}

std::optional<int> RasteriserThreadsFor(int processors, const char* existing) {
  if (existing != nullptr || processors <= kRasteriserThreadCap) return std::nullopt;
  return kRasteriserThreadCap;
}

bool WantsThreadlessScreen(int processors, const char* existing) { return existing == nullptr && processors > 1; }

void SetUpSoftwareRasteriserThreads(bool windowed) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;  // the driver's own choice stands
  const int processors = CPU_COUNT(&allowed);
  if (windowed && WantsThreadlessScreen(processors, std::getenv(kThreadsVariable))) {
    setenv(kThreadsVariable, "0", 1);
    OpenThreadlessGlScreen();
    // WantsThreadlessScreen holds only if the variable was unset, so removing it restores the
    // environment and the next lookup sees null again.
    unsetenv(kThreadsVariable);
  }
  const std::optional<int> threads = RasteriserThreadsFor(processors, std::getenv(kThreadsVariable));
  // With 8 processors and no user value this sets 4; with 4 or fewer it sets nothing.
  if (threads) setenv(kThreadsVariable, std::to_string(*threads).c_str(), 0);
}
