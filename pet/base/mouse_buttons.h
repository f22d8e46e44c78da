#pragma once
// Mouse buttons as bits of a button mask.
#include <cstdint>

constexpr std::uint32_t kLeftButton = 1u << 0;
constexpr std::uint32_t kRightButton = 1u << 1;
