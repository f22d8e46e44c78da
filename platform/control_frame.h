#pragma once
// The messages the pet and the settings program exchange over their control sockets, and their
// wire form: one request per connection,
//   uint32 message, uint32 0, uint64 wParam, int64 lParam, uint32 byteCount, bytes[byteCount]
// answered (for sent messages, not posted ones) by one int64 result. Little-endian throughout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace control_message {
inline constexpr std::uint32_t kClose = 0x0010;           // pet -> settings window, posted
inline constexpr std::uint32_t kCopyData = 0x004A;        // wParam sender window, lParam command
inline constexpr std::uint32_t kPetState = 0x8028;        // -> state word
inline constexpr std::uint32_t kPetActiveSkin = 0x8029;   // wParam character offset -> packed id
inline constexpr std::uint32_t kSettingsShowPage = 0x802A;  // pet -> settings window, wParam page
inline constexpr std::uint32_t kPetShapeValue = 0x802B;   // wParam index, lParam nonzero: skin's own
inline constexpr std::uint32_t kPetRenderedSkin = 0x802C;  // wParam character offset -> packed id
inline constexpr std::uint32_t kPetShow = 0xC0A1;         // show socket: a second start
}  // namespace control_message

// Copy-data commands (lParam of kCopyData).
namespace control_command {
inline constexpr std::int64_t kSelectSkin = 1;
inline constexpr std::int64_t kOptionTopmost = 2;
inline constexpr std::int64_t kOptionLowLoad = 4;
inline constexpr std::int64_t kOptionKeyInk = 11;
inline constexpr std::int64_t kSetShape = 12;
inline constexpr std::int64_t kApplySkin = 13;
inline constexpr std::int64_t kOpenResizeEditor = 14;
inline constexpr std::int64_t kOptionFollowKeyboard = 15;
}  // namespace control_command

// Longest text of a command in bytes, its UTF-16 NUL included; nullopt for an unknown command.
std::optional<std::uint32_t> LongestCommandBytes(std::int64_t command);

// Bits of the state word.
namespace pet_state_bit {
inline constexpr std::uint32_t kTopmost = 0x01;
inline constexpr std::uint32_t kLowLoad = 0x04;
inline constexpr std::uint32_t kKeyInk = 0x08;
inline constexpr std::uint32_t kGalleryRequested = 0x10;
inline constexpr std::uint32_t kRunning = 0x20;
inline constexpr std::uint32_t kShapeEditorRequested = 0x40;
inline constexpr std::uint32_t kFollowKeyboard = 0x80;
}  // namespace pet_state_bit

// Pages of the settings window (kSettingsShowPage wParam); any other number means preferences.
namespace settings_page {
inline constexpr std::uint64_t kPreferences = 0;
inline constexpr std::uint64_t kGallery = 1;
inline constexpr std::uint64_t kShapeEditor = 2;
}  // namespace settings_page

inline constexpr std::size_t kControlHeaderSize = 28;
inline constexpr std::size_t kControlReplySize = 8;
// A request carrying more bytes than this is refused before its bytes are read.
inline constexpr std::uint32_t kControlMaxBytes = 4096;

struct ControlFrame {
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ControlFrame&) const = default;
};

// A frame as a listener received it, with the process id of the connection's peer.
struct ControlRequest {
  ControlFrame frame;
  std::int64_t peerProcess = 0;
};

std::vector<std::uint8_t> EncodeControlFrame(const ControlFrame& frame);

// The byte count announced by a frame's first kControlHeaderSize bytes; nullopt when the reserved
// word is not 0 or the count is above kControlMaxBytes.
std::optional<std::uint32_t> ControlFrameByteCount(std::span<const std::uint8_t, kControlHeaderSize> header);

// A complete frame, nothing more, nothing less; nullopt otherwise (see ControlFrameByteCount).
std::optional<ControlFrame> DecodeControlFrame(std::span<const std::uint8_t> data);

std::array<std::uint8_t, kControlReplySize> EncodeControlReply(std::int64_t result);
std::int64_t DecodeControlReply(std::span<const std::uint8_t, kControlReplySize> data);

// A copy-data text as it travels: UTF-16LE with its terminating NUL.
std::vector<std::uint8_t> CopyDataBytes(std::u16string_view text);

// A copy-data frame for `command` with `text`, sent from `senderWindow`.
ControlFrame CopyDataFrame(std::uint64_t senderWindow, std::int64_t command, std::u16string_view text);
