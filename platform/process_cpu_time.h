#pragma once
// The processor time another process has used so far, all its threads together, so a caller can
// tell a process that is working slowly from one that has stopped.
#include <sys/types.h>

#include <cstdint>
#include <optional>

// User and system time in clock ticks; none when the process is gone or cannot be read.
std::optional<std::uint64_t> ProcessCpuTicks(pid_t pid);
