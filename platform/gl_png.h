#pragma once
// PNG files of the renderer: frames written out, coat maps read in. Pixels are 8-bit R, G, B, A,
// straight alpha, rows top first, width · 4 bytes per row with no padding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pet/base/hresult.h"

HRESULT WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* pixels);

// The largest map, six tiles of 1024 x 1024, holds 24 MiB of pixels; even stored without any
// compression its PNG stays under 26 MiB. Larger files are refused before anything is read.
constexpr std::size_t kMaxPngFileBytes = 64u << 20;

// A missing or unreadable file gives the file system's HRESULT; a file that is not a PNG, not a
// regular file (a FIFO is refused without waiting) or larger than kMaxPngFileBytes E_INVALIDARG.
// The values are used as stored, without colour-space conversion.
HRESULT ReadPngRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& pixels);
