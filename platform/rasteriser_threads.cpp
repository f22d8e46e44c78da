#include "platform/rasteriser_threads.h"

#include <sched.h>

#include <cstdlib>
#include <string>

namespace {
constexpr char kThreadsVariable[] = "LP_NUM_THREADS";
}

std::optional<int> RasteriserThreadsFor(int processors, const char* existing) {
  if (existing != nullptr || processors <= kRasteriserThreadCap) return std::nullopt;
  return kRasteriserThreadCap;
}

void CapSoftwareRasteriserThreads() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;  // the driver's own choice stands
  const std::optional<int> threads = RasteriserThreadsFor(CPU_COUNT(&allowed), std::getenv(kThreadsVariable));
  if (threads) setenv(kThreadsVariable, std::to_string(*threads).c_str(), 0);
}
