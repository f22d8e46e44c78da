#pragma once
// Scaling of integer sizes, as the window sizes are scaled by a DPI.
#include <cstdint>

// number × numerator / denominator through 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);
