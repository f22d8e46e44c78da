#pragma once
// Where every virtual key lies on the drawn keyboard and which paw strikes it.
//
// A cell code packs: bits 0-6 the cell's horizontal centre in eighths of a key width from the
// keyboard's left edge, bits 7-9 the row (0 function keys, 1 digits, 2 top letters, 3 home row,
// 4 bottom letters, 5 space bar), bit 10 the paw (0 left, 1 right).
#include <array>
#include <cstdint>
#include <utility>

#include "pet/behaviour/key_codes.h"

// Keys the drawn keyboard does not show sit on the space bar, struck by the right paw.
constexpr std::int32_t kDefaultKeyCell = 1719;

namespace key_cell_detail {
constexpr std::array<std::int32_t, 256> BuildKeyCellTable() {
  using namespace VirtualKey;
  std::array<std::int32_t, 256> table{};
  table.fill(kDefaultKeyCell);
  constexpr std::int32_t letters[26] = {402,  566,  550,  418,  288,  426,  434,  1466, 1352,
                                        1474, 1482, 1490, 1606, 1598, 1360, 1368, 272,  296,
                                        410,  304,  1344, 558,  280,  542,  1336, 534};
  for (std::uint32_t i = 0; i < 26; ++i) table[LetterA + i] = letters[i];
  constexpr std::int32_t digits[10] = {1236, 140, 148, 156, 164, 172, 1204, 1212, 1220, 1228};
  for (std::uint32_t i = 0; i < 10; ++i) table[Digit0 + i] = table[Numpad0 + i] = digits[i];
  constexpr std::int32_t functionKeys[12] = {12, 20, 28, 36, 44, 52, 1084, 1092, 1100, 1108, 1116, 1124};
  for (std::uint32_t i = 0; i < 12; ++i) table[F1 + i] = table[F1 + 12 + i] = functionKeys[i];
  constexpr std::pair<std::uint32_t, std::int32_t> named[] = {
      {Escape, 4},       {Tab, 262},         {Capital, 391},     {Shift, 521},      {LShift, 521},
      {RShift, 1641},    {Control, 645},     {LControl, 645},    {RControl, 1764},  {Menu, 665},
      {LMenu, 665},      {RMenu, 1748},      {LWin, 655},        {RWin, 1679},      {Space, 695},
      {Return, 1519},    {Back, 1264},
      // Navigation, folded onto the nearest cells of a keyboard without a navigation block.
      {Prior, 1394},     {Next, 1519},       {End, 1652},        {Home, 1264},      {Left, 1772},
      {Up, 1652},        {Right, 1780},      {Down, 1780},       {Snapshot, 1132},  {Delete, 1140},
      {NumLock, 1264},
      {Oem3, 132},       {OemMinus, 1244},   {OemPlus, 1252},    {Oem4, 1376},      {Oem6, 1384},
      {Oem5, 1394},      {Oem1, 1498},       {Oem7, 1506},       {OemComma, 1614},  {OemPeriod, 1622},
      {Oem2, 1630},
      {Multiply, 1220},  {Add, 1252},        {Separator, 1614},  {Subtract, 1244},  {Decimal, 1622},
      {Divide, 1630}};
  for (const auto& [key, code] : named) table[key] = code;
  return table;
}
}  // namespace key_cell_detail

// Indexed by virtual key.
inline constexpr std::array<std::int32_t, 256> KeyCellTable = key_cell_detail::BuildKeyCellTable();

// The cell code of any 32-bit key; keys beyond the table take the default cell.
constexpr std::int32_t KeyCellCode(std::uint32_t virtualKey) {
  return virtualKey < KeyCellTable.size() ? KeyCellTable[virtualKey] : kDefaultKeyCell;
}

// Column of the cell's centre, in key widths.
constexpr double KeyCellColumn(std::int32_t code) { return (code & 127) / 8.0; }

// Row index 0..5.
constexpr int KeyCellRow(std::int32_t code) { return (code >> 7) & 7; }

constexpr bool IsRightPawCell(std::int32_t code) { return code >= 1024; }
