#pragma once
// Where a key lies on the drawn keyboard, as the typing trackers use it.
#include <cstdint>

struct KeyCell {
  float column = 0;  // key widths from the keyboard's left edge
  float row = 0;     // row index + 0.5
  friend bool operator==(const KeyCell&, const KeyCell&) = default;
};

// Cell of a virtual key; keys the keyboard does not show sit on the space bar.
KeyCell CellOfKey(std::uint32_t virtualKey);

// The right paw strikes this key (else the left paw).
bool IsRightPawKey(std::uint32_t virtualKey);
