#pragma once
// The colours of the floating key labels, as a skin gives them.
#include <cstdint>

// Packed 0x00RRGGBB colours.
struct KeyInkColors {
  std::uint32_t fill = 0;
  std::uint32_t outline = 0;
  std::uint32_t accent = 0;
  friend bool operator==(const KeyInkColors&, const KeyInkColors&) = default;
};
