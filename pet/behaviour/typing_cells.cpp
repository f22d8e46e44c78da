/*
 * Translates a key's table code into a position, adding half a row to reach the row's middle.
 */
#include "pet/behaviour/typing_cells.h"

#include "pet/behaviour/key_cell_table.h"

KeyCell CellOfKey(std::uint32_t virtualKey) {
  const std::int32_t code = KeyCellCode(virtualKey);
  return {static_cast<float>(KeyCellColumn(code)), static_cast<float>(KeyCellRow(code)) + 0.5f};
}

bool IsRightPawKey(std::uint32_t virtualKey) { return IsRightPawCell(KeyCellCode(virtualKey)); }
