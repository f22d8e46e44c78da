/*
 * Flips a bottom-up premultiplied image top-down into a new buffer, dividing each pixel's colours
 * by its alpha.
 */
#include "pet/render/frame_png.h"

#include <algorithm>
#include <cstddef>

void UnpremultiplyPixel(const std::uint8_t* in, std::uint8_t* out) {
  const unsigned a = in[3];
  if (a == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. The cap catches
  // colours greater than their alpha.
  for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::min((in[c] * 255u + a / 2) / a, 255u));
  out[3] = static_cast<std::uint8_t>(a);
}

std::vector<std::uint8_t> StraightRowsTopFirst(const std::uint8_t* bottomFirst, int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* source = bottomFirst + stride * static_cast<std::size_t>(height - 1 - row);
    std::uint8_t* target = out.data() + stride * static_cast<std::size_t>(row);
    for (int x = 0; x < width; ++x) UnpremultiplyPixel(source + 4 * x, target + 4 * x);
  }
  return out;
}
