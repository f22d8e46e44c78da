/*
 * Checks the tables and arithmetic behind the pet switches and the preferences layout, with no
 * window or pet involved. A state word is turned into an enabled and an on flag per switch, rows
 * supply object names and labels, and a window height yields row sizes.
 */
#include <gtest/gtest.h>

#include "settings/preferences/pet_switch_table.h"
#include "settings/preferences/preferences_fit.h"

namespace {

// Switch order: always on top, low load, key ink, follow keyboard.
struct LookCase {
  std::uint32_t state;
  std::array<bool, 4> enabled;
  std::array<bool, 4> on;
};

TEST(PetSwitchLooks, FollowTheStateWordAndKeyInkNeedsTheKeyboard) {
  // Any nonzero word enables every switch except key ink, which also needs bit 0x80, the
  // follow-keyboard state. On is independent of enabled: 0x2D contains 0x08, so key ink shows as
  // on while disabled.
  const LookCase cases[] = {
      {0x00, {false, false, false, false}, {false, false, false, false}},  // no pet
      {0x20, {true, true, false, true}, {false, false, false, false}},
      {0x2D, {true, true, false, true}, {true, true, true, false}},  // key ink on but the pet ignores the keyboard
      {0xA8, {true, true, true, true}, {false, false, true, true}},
      {0x80, {true, true, true, true}, {false, false, false, true}},
      {0x08, {true, true, false, true}, {false, false, true, false}},  // no running bit still means a pet answered
  };
  for (const LookCase& c : cases) {
    const auto looks = PetSwitchLooks(c.state);
    for (std::size_t i = 0; i < kPetSwitchCount; ++i) {
      EXPECT_EQ(looks[i].enabled, c.enabled[i]) << std::hex << c.state << " switch " << i;
      EXPECT_EQ(looks[i].on, c.on[i]) << std::hex << c.state << " switch " << i;
    }
  }
}

TEST(PetSwitchRows, NameTheirCommandsAndLabels) {
  const auto& rows = PetSwitchRows();
  EXPECT_EQ(PetSwitchObjectName(rows[0]), "Option2");
  EXPECT_EQ(PetSwitchObjectName(rows[1]), "Option4");
  EXPECT_EQ(PetSwitchObjectName(rows[kKeyInkSwitch]), "Option11");
  EXPECT_EQ(PetSwitchObjectName(rows[kFollowKeyboardSwitch]), "Option15");
  EXPECT_STREQ(rows[0].label, "始终置顶");
  EXPECT_STREQ(rows[kFollowKeyboardSwitch].label, "跟随其他应用的键盘");
}

TEST(PreferencesFit, TightensTheLayoutOnShortWindows) {
  struct Case {
    int height;
    PreferencesFit fit;
  };
  // Sizes grow linearly from height 368 to 484 and are rounded down. At 426, a is 58/116, or one
  // half: spacing is 10 + 5.5, giving 15, and row height 59 + 7.5, giving 66.
  const Case cases[] = {
      {1, {10, 59, 70}},    {368, {10, 59, 70}}, {369, {10, 59, 70}},  // a = 1/116: still the floor
      {426, {15, 66, 77}},  {483, {20, 73, 84}}, {484, {21, 74, 85}}, {2000, {21, 74, 85}},
  };
  for (const Case& c : cases) {
    const std::optional<PreferencesFit> fit = PreferencesFitFor(c.height);
    ASSERT_TRUE(fit) << c.height;
    EXPECT_EQ(*fit, c.fit) << c.height << ": " << fit->spacing << ", " << fit->rowHeight << ", " << fit->tallRowHeight;
  }
  EXPECT_FALSE(PreferencesFitFor(0));
  EXPECT_FALSE(PreferencesFitFor(-5));
}

}  // namespace
