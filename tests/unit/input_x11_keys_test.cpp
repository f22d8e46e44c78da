/*
 * Checks the translation between Linux evdev key codes and virtual keys in both directions. Codes
 * without a counterpart, including those far out of range such as 1000, give 0, and a virtual key
 * without one gives an empty list.
 */
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include "pet/behaviour/key_codes.h"
#include "platform/x11_input_keys.h"

namespace {

TEST(EvdevKeys, MapToSpecificVirtualKeys) {
  struct Case {
    std::uint32_t evdev;
    std::uint32_t virtualKey;
  };
  // F12, F13 and F24 are all listed because evdev numbers F13 onwards in a separate block, away
  // from F12.
  const Case cases[] = {
      {KEY_A, 'A'},
      {KEY_0, '0'},
      {KEY_LEFTSHIFT, VirtualKey::LShift},
      {KEY_RIGHTSHIFT, VirtualKey::RShift},
      {KEY_RIGHTCTRL, VirtualKey::RControl},
      {KEY_RIGHTALT, VirtualKey::RMenu},
      {KEY_LEFTMETA, VirtualKey::LWin},
      {KEY_KPENTER, VirtualKey::Return},
      {KEY_KP7, VirtualKey::Numpad0 + 7},
      {KEY_BACKSLASH, VirtualKey::Oem5},
      {KEY_F12, VirtualKey::F1 + 11},
      {KEY_F13, VirtualKey::F1 + 12},
      {KEY_F24, VirtualKey::F1 + 23},
      {KEY_SYSRQ, VirtualKey::Snapshot},
      {KEY_RESERVED, 0},
      {KEY_MUTE, 0},
      {1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromEvdev(c.evdev), c.virtualKey) << c.evdev;
}

TEST(EvdevKeys, FindEveryKeyOfAVirtualKey) {
  // Both Enter keys map to Return, so the way back must list both. Asking for only one would miss
  // the other.
  EXPECT_EQ(EvdevCodesOfVirtualKey(VirtualKey::Return), (std::vector<std::uint32_t>{KEY_ENTER, KEY_KPENTER}));
  EXPECT_EQ(EvdevCodesOfVirtualKey('Q'), std::vector<std::uint32_t>{KEY_Q});
  EXPECT_TRUE(EvdevCodesOfVirtualKey(VirtualKey::Shift).empty());  // only the specific Shifts exist
  EXPECT_TRUE(EvdevCodesOfVirtualKey(0).empty());
}

}  // namespace
