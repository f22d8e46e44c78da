/*
 * Names the integers the settings program and the pet exchange: command numbers, the bits of the
 * pet's state word, and page numbers. PetSwitchRows pairs each preference's command with the bit
 * that reports it.
 */
#pragma once
// Interim: the control messages' numbers until the shared frame codec is on this branch.
#include <cstdint>

namespace control_command {
// These are not state bits, even where the numbers agree: kOptionLowLoad and kLowLoad are both 4,
// but kOptionKeyInk is 11 and kKeyInk is 0x08.
inline constexpr std::int64_t kSelectSkin = 1;
inline constexpr std::int64_t kOptionTopmost = 2;
inline constexpr std::int64_t kOptionLowLoad = 4;
inline constexpr std::int64_t kOptionKeyInk = 11;
inline constexpr std::int64_t kSetShape = 12;
inline constexpr std::int64_t kApplySkin = 13;
inline constexpr std::int64_t kOpenResizeEditor = 14;
inline constexpr std::int64_t kOptionFollowKeyboard = 15;
}  // namespace control_command

namespace pet_state_bit {
// Each value is a single bit, so they combine: 0x05 means topmost and low load.
inline constexpr std::uint32_t kTopmost = 0x01;
inline constexpr std::uint32_t kLowLoad = 0x04;
inline constexpr std::uint32_t kKeyInk = 0x08;
inline constexpr std::uint32_t kGalleryRequested = 0x10;
inline constexpr std::uint32_t kRunning = 0x20;
inline constexpr std::uint32_t kShapeEditorRequested = 0x40;
inline constexpr std::uint32_t kFollowKeyboard = 0x80;
}  // namespace pet_state_bit

namespace settings_page {
inline constexpr std::uint64_t kPreferences = 0;
inline constexpr std::uint64_t kGallery = 1;
inline constexpr std::uint64_t kShapeEditor = 2;
}  // namespace settings_page
