#pragma once
// Message numbers of the requests the pet and the settings program send each other over their
// sockets (the control channel and the show socket). They keep the values of the window messages
// they are named after, so both programs agree on them on every system.
#include <cstdint>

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
