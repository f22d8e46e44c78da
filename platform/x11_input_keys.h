#pragma once
// Linux evdev key codes (X key code − 8) to the pet's virtual keys, for the US key positions.
// Left and right modifiers are distinct keys; keys the pet has no code for map to 0.
#include <cstdint>
#include <vector>

std::uint32_t VirtualKeyFromEvdev(std::uint32_t evdevCode);

// Every evdev code that produces the virtual key (several keys can share one, like both Enters).
std::vector<std::uint32_t> EvdevCodesOfVirtualKey(std::uint32_t virtualKey);
