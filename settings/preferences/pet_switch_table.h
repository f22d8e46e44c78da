#pragma once
// The pet's four preferences as the settings window shows them: which command changes each, which
// bit of the pet's state word reports it, and how the state word sets the switches.
#include <QString>
#include <array>
#include <cstdint>

struct PetSwitchRow {
  std::int64_t option;  // control_command::kOption…
  std::uint32_t mask;   // pet_state_bit::…
  const char* label;
};

inline constexpr std::size_t kPetSwitchCount = 4;
inline constexpr std::size_t kKeyInkSwitch = 2;
inline constexpr std::size_t kFollowKeyboardSwitch = 3;

// In the order the page lists them.
const std::array<PetSwitchRow, kPetSwitchCount>& PetSwitchRows();

// "Option" + the command number: the switch's automation id.
QString PetSwitchObjectName(const PetSwitchRow& row);

struct PetSwitchLook {
  bool enabled = false;
  bool on = false;
};

// What each switch shows for a state word (0 = no pet: all off and disabled). Key ink only works
// while the pet follows the keyboard, so its switch is enabled only while that one is enabled and on.
std::array<PetSwitchLook, kPetSwitchCount> PetSwitchLooks(std::uint32_t state);

// The key-ink switch's enabled state for the follow-keyboard switch's.
inline bool KeyInkEnabled(const PetSwitchLook& followKeyboard) { return followKeyboard.enabled && followKeyboard.on; }
