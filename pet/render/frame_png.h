#pragma once
// Turning the pixels ReadPixels gives (premultiplied R, G, B, A, bottom row first) into what a
// PNG file holds (straight alpha, top row first).
#include <cstdint>
#include <vector>

// c' = min((c · 255 + a / 2) / a, 255) in integers; a fully transparent pixel becomes 0, 0, 0, 0.
void UnpremultiplyPixel(const std::uint8_t* in, std::uint8_t* out);

std::vector<std::uint8_t> StraightRowsTopFirst(const std::uint8_t* bottomFirst, int width, int height);
