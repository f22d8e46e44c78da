/*
 * Ties each preference's command, state bit and label together and works out from a state word how
 * the switches look. kKeyInkSwitch and kFollowKeyboardSwitch are positions in this table, so
 * reordering the rows means changing them too.
 */
#include "settings/preferences/pet_switch_table.h"

#include "platform/control_frame.h"

const std::array<PetSwitchRow, kPetSwitchCount>& PetSwitchRows() {
  static const std::array<PetSwitchRow, kPetSwitchCount> rows{{
      {control_command::kOptionTopmost, pet_state_bit::kTopmost, "始终置顶"},
      {control_command::kOptionLowLoad, pet_state_bit::kLowLoad, "低负载模式"},
      {control_command::kOptionKeyInk, pet_state_bit::kKeyInk, "敲键飘字"},
      {control_command::kOptionFollowKeyboard, pet_state_bit::kFollowKeyboard, "跟随其他应用的键盘"},
  }};
  return rows;
}

QString PetSwitchObjectName(const PetSwitchRow& row) { return QStringLiteral("Option%1").arg(row.option); }

std::array<PetSwitchLook, kPetSwitchCount> PetSwitchLooks(std::uint32_t state) {
  std::array<PetSwitchLook, kPetSwitchCount> looks;
  for (std::size_t i = 0; i < kPetSwitchCount; ++i)
    looks[i] = {state != 0, (state & PetSwitchRows()[i].mask) != 0};
  // Runs after the loop because it needs the follow-keyboard look. State 0x08 leaves key ink on
  // but disabled; 0x88 makes it on and enabled.
  looks[kKeyInkSwitch].enabled = KeyInkEnabled(looks[kFollowKeyboardSwitch]);
  return looks;
}
