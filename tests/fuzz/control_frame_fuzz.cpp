// Control-channel requests: the header's byte count agrees with the decoder, and a decoded frame
// encodes back to the same bytes.
#include "platform/control_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<ControlFrame> frame = DecodeControlFrame(bytes);
  if (size >= kControlHeaderSize) {
    const std::optional<std::uint32_t> count = ControlFrameByteCount(bytes.first<kControlHeaderSize>());
    if (frame && (!count || *count + kControlHeaderSize != size)) __builtin_trap();
  }
  if (frame && EncodeControlFrame(*frame) != std::vector<std::uint8_t>(data, data + size)) __builtin_trap();
  return 0;
}
