#pragma once
// The pet window's size: its width in device-independent pixels (96 DPI) within fixed limits,
// and its height, which follows from the width.
#include <cstdint>

constexpr std::int32_t kDefaultPetWidth = 336;
constexpr std::int32_t kMinPetWidth = 180;
constexpr std::int32_t kMaxPetWidth = 1100;

// The pet window's height for a pixel width: width × 428 / 576, ties to even.
std::int32_t PetHeightForWidth(std::int32_t width);

// Logical width (96-DPI pixels) at a DPI.
std::int32_t PetPixelWidth(std::int32_t logicalWidth, std::int32_t dpi);
