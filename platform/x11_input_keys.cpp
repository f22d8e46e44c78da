/*
 * Translates between evdev key codes and virtual keys with one table built at compile time. The
 * forward lookup indexes the table; the reverse lookup scans it, so the two cannot disagree. Zero
 * marks a code without a virtual key, and both directions treat it that way.
 */
#include "platform/x11_input_keys.h"

#include <linux/input-event-codes.h>

#include <array>
#include <utility>

#include "pet/behaviour/key_codes.h"

namespace {
using namespace VirtualKey;

// X key codes end at 255, so after subtracting 8 the largest evdev code from an X event is 247,
// which fits.
constexpr std::size_t kEvdevCodes = 256;

// The table starts zeroed, so codes not listed stay at 0. Because it is evaluated at compile time,
// an index past the end would stop the build rather than corrupt memory.
constexpr std::array<std::uint32_t, kEvdevCodes> BuildTable() {
  std::array<std::uint32_t, kEvdevCodes> table{};
  // Each evdev code should appear once, since a later entry would overwrite an earlier one.
  // Virtual keys may repeat: KEY_ENTER and KEY_KPENTER both give Return.
  constexpr std::pair<std::uint32_t, std::uint32_t> keys[] = {
      {KEY_ESC, Escape},         {KEY_1, '1'},
      {KEY_2, '2'},              {KEY_3, '3'},
      {KEY_4, '4'},              {KEY_5, '5'},
      {KEY_6, '6'},              {KEY_7, '7'},
      {KEY_8, '8'},              {KEY_9, '9'},
      {KEY_0, '0'},              {KEY_MINUS, OemMinus},
      {KEY_EQUAL, OemPlus},      {KEY_BACKSPACE, Back},
      {KEY_TAB, Tab},            {KEY_Q, 'Q'},
      {KEY_W, 'W'},              {KEY_E, 'E'},
      {KEY_R, 'R'},              {KEY_T, 'T'},
      {KEY_Y, 'Y'},              {KEY_U, 'U'},
      {KEY_I, 'I'},              {KEY_O, 'O'},
      {KEY_P, 'P'},              {KEY_LEFTBRACE, Oem4},
      {KEY_RIGHTBRACE, Oem6},    {KEY_ENTER, Return},
      {KEY_LEFTCTRL, LControl},  {KEY_A, 'A'},
      {KEY_S, 'S'},              {KEY_D, 'D'},
      {KEY_F, 'F'},              {KEY_G, 'G'},
      {KEY_H, 'H'},              {KEY_J, 'J'},
      {KEY_K, 'K'},              {KEY_L, 'L'},
      {KEY_SEMICOLON, Oem1},     {KEY_APOSTROPHE, Oem7},
      {KEY_GRAVE, Oem3},         {KEY_LEFTSHIFT, LShift},
      {KEY_BACKSLASH, Oem5},     {KEY_Z, 'Z'},
      {KEY_X, 'X'},              {KEY_C, 'C'},
      {KEY_V, 'V'},              {KEY_B, 'B'},
      {KEY_N, 'N'},              {KEY_M, 'M'},
      {KEY_COMMA, OemComma},     {KEY_DOT, OemPeriod},
      {KEY_SLASH, Oem2},         {KEY_RIGHTSHIFT, RShift},
      {KEY_KPASTERISK, Multiply}, {KEY_LEFTALT, LMenu},
      {KEY_SPACE, Space},        {KEY_CAPSLOCK, Capital},
      {KEY_NUMLOCK, NumLock},    {KEY_SCROLLLOCK, Scroll},
      {KEY_KP7, Numpad0 + 7},    {KEY_KP8, Numpad0 + 8},
      {KEY_KP9, Numpad0 + 9},    {KEY_KPMINUS, Subtract},
      {KEY_KP4, Numpad0 + 4},    {KEY_KP5, Numpad0 + 5},
      {KEY_KP6, Numpad0 + 6},    {KEY_KPPLUS, Add},
      {KEY_KP1, Numpad0 + 1},    {KEY_KP2, Numpad0 + 2},
      {KEY_KP3, Numpad0 + 3},    {KEY_KP0, Numpad0},
      {KEY_KPDOT, Decimal},      {KEY_102ND, Oem102},
      {KEY_KPENTER, Return},     {KEY_RIGHTCTRL, RControl},
      {KEY_KPSLASH, Divide},     {KEY_SYSRQ, Snapshot},
      {KEY_RIGHTALT, RMenu},     {KEY_HOME, Home},
      {KEY_UP, Up},              {KEY_PAGEUP, Prior},
      {KEY_LEFT, Left},          {KEY_RIGHT, Right},
      {KEY_END, End},            {KEY_DOWN, Down},
      {KEY_PAGEDOWN, Next},      {KEY_INSERT, Insert},
      {KEY_DELETE, Delete},      {KEY_PAUSE, Pause},
      {KEY_KPCOMMA, Separator},  {KEY_LEFTMETA, LWin},
      {KEY_RIGHTMETA, RWin},     {KEY_COMPOSE, Apps},
  };
  for (const auto& [evdev, key] : keys) table[evdev] = key;
  // The evdev codes of F1 to F12 are not consecutive (F10 is 68, F11 is 87), so they are listed
  // one by one, while F13 to F24 follow each other and need only an offset.
  constexpr std::uint32_t functionKeys[] = {KEY_F1, KEY_F2, KEY_F3,  KEY_F4,  KEY_F5,  KEY_F6,
                                            KEY_F7, KEY_F8, KEY_F9,  KEY_F10, KEY_F11, KEY_F12};
  for (std::uint32_t i = 0; i < 12; ++i) {
    // This relies on consecutive virtual keys from F1 on. For i = 11, KEY_F12 gets F1 + 11 and
    // KEY_F24 gets F1 + 23.
    table[functionKeys[i]] = F1 + i;
    table[KEY_F13 + i] = F1 + 12 + i;
  }
  return table;
}

constexpr std::array<std::uint32_t, kEvdevCodes> kVirtualKeys = BuildTable();
}  // namespace

std::uint32_t VirtualKeyFromEvdev(std::uint32_t evdevCode) {
  // Codes of 256 and above, which evdev uses for buttons among others, give 0 instead of reading
  // past the table.
  return evdevCode < kVirtualKeys.size() ? kVirtualKeys[evdevCode] : 0;
}

std::vector<std::uint32_t> EvdevCodesOfVirtualKey(std::uint32_t virtualKey) {
  std::vector<std::uint32_t> codes;
  // Without this check, 0 would match every unmapped entry and return keys that have nothing in
  // common.
  if (virtualKey == 0) return codes;
  // Codes come out in ascending order: Return gives 28 and then 96. A virtual key missing from the
  // table gives an empty list, so IsKeyDown reports it as up.
  for (std::uint32_t code = 0; code < kVirtualKeys.size(); ++code)
    if (kVirtualKeys[code] == virtualKey) codes.push_back(code);
  return codes;
}
