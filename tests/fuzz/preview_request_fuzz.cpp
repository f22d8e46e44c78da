// The preview service's standard input: lines assembled from chunks, each parsed as a request.
#include <algorithm>
#include <cstring>

#include "pet/link/preview_line_reader.h"
#include "pet/link/preview_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size and whether a shared frame is in use.
  const std::size_t chunk = 1 + data[0] % 64;
  const std::optional<int> side = data[0] & 0x80 ? std::optional<int>(data[0] & 0x40 ? 1280 : 640) : std::nullopt;
  std::size_t offset = 1;
  PreviewLineReader lines([&](char* buffer, std::size_t capacity) -> long {
    const std::size_t n = std::min({capacity, chunk, size - offset});
    std::memcpy(buffer, data + offset, n);
    offset += n;
    return static_cast<long>(n);
  });
  while (const std::optional<std::string> line = lines.NextLine()) {
    if (line->size() > 128) __builtin_trap();
    const std::optional<PreviewRequest> request = ParsePreviewRequest(*line, side);
    if (request && (request->width <= 0 || request->height <= 0 || request->width > 1280 || request->height > 1280))
      __builtin_trap();
  }
  return 0;
}
