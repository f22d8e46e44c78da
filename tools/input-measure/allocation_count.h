#pragma once
// Counts the program's heap allocations through the global operator new, which this tool replaces.
#include <cstdint>

std::uint64_t AllocationsSoFar();
