/*
 * Turns control frames and replies into bytes and back, independent of any socket. The
 * little-endian helpers fix the byte order whatever the machine's own. A reader first passes the
 * header to ControlFrameByteCount to learn how much follows, then gives the complete bytes to
 * DecodeControlFrame, which repeats that check.
 */
#include "platform/control_frame.h"

namespace {

// Lowest byte first: 0x802A in 4 bytes is appended as 2A 80 00 00.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  // Widened before the shift: a plain byte would be promoted to int, too narrow for the shifts of
  // 32 and more in an 8-byte value.
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t{in[i]} << (8 * i);
  return value;
}

}  // namespace

std::optional<std::uint32_t> LongestCommandBytes(std::int64_t command) {
  switch (command) {
    case control_command::kSelectSkin:
    case control_command::kOptionTopmost:
    case control_command::kOptionLowLoad:
    case control_command::kOptionKeyInk:
    case control_command::kOpenResizeEditor:
    case control_command::kOptionFollowKeyboard:
      // Room for 95 UTF-16 units and the NUL: 95 * 2 + 2 = 192.
      return 192;
    case control_command::kSetShape:
      return 220;
    case control_command::kApplySkin:
      return 480;
    default:
      return std::nullopt;
  }
}

std::vector<std::uint8_t> EncodeControlFrame(const ControlFrame& frame) {
  std::vector<std::uint8_t> data;
  data.reserve(kControlHeaderSize + frame.bytes.size());
  PutLittleEndian(data, frame.message, 4);
  // The reserved word; ControlFrameByteCount refuses a frame where it is not 0.
  PutLittleEndian(data, 0, 4);
  PutLittleEndian(data, frame.wParam, 8);
  // The cast keeps the bits, so -1 travels as eight FF bytes and decodes to -1 again.
  PutLittleEndian(data, static_cast<std::uint64_t>(frame.lParam), 8);
  PutLittleEndian(data, frame.bytes.size(), 4);
  data.insert(data.end(), frame.bytes.begin(), frame.bytes.end());
  return data;
}

std::optional<std::uint32_t> ControlFrameByteCount(std::span<const std::uint8_t, kControlHeaderSize> header) {
  if (GetLittleEndian(header.data() + 4, 4) != 0) return std::nullopt;
  // The count sits after message (4), reserved word (4), wParam (8) and lParam (8), hence offset
  // 24.
  const auto byteCount = static_cast<std::uint32_t>(GetLittleEndian(header.data() + 24, 4));
  if (byteCount > kControlMaxBytes) return std::nullopt;
  return byteCount;
}

std::optional<ControlFrame> DecodeControlFrame(std::span<const std::uint8_t> data) {
  // Must come first: first<kControlHeaderSize>() below requires a span at least that long.
  if (data.size() < kControlHeaderSize) return std::nullopt;
  const std::optional<std::uint32_t> byteCount = ControlFrameByteCount(data.first<kControlHeaderSize>());
  if (!byteCount || data.size() != kControlHeaderSize + *byteCount) return std::nullopt;
  ControlFrame frame;
  frame.message = static_cast<std::uint32_t>(GetLittleEndian(data.data(), 4));
  frame.wParam = GetLittleEndian(data.data() + 8, 8);
  frame.lParam = static_cast<std::int64_t>(GetLittleEndian(data.data() + 16, 8));
  frame.bytes.assign(data.begin() + kControlHeaderSize, data.end());
  return frame;
}

std::array<std::uint8_t, kControlReplySize> EncodeControlReply(std::int64_t result) {
  std::array<std::uint8_t, kControlReplySize> data{};
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(result) >> (8 * i));
  return data;
}

std::int64_t DecodeControlReply(std::span<const std::uint8_t, kControlReplySize> data) {
  return static_cast<std::int64_t>(GetLittleEndian(data.data(), kControlReplySize));
}

std::vector<std::uint8_t> CopyDataBytes(std::u16string_view text) {
  std::vector<std::uint8_t> data;
  // Two bytes per unit plus the NUL: "ab" becomes 61 00 62 00 00 00.
  data.reserve(2 * text.size() + 2);
  for (const char16_t unit : text) PutLittleEndian(data, unit, 2);
  PutLittleEndian(data, 0, 2);
  return data;
}

ControlFrame CopyDataFrame(std::uint64_t senderWindow, std::int64_t command, std::u16string_view text) {
  return ControlFrame{control_message::kCopyData, senderWindow, command, CopyDataBytes(text)};
}
