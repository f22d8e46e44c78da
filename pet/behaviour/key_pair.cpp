/*
 * Packs keys into two bytes, the latest in the low one; a change of paw moves the former latest
 * up, otherwise the upper byte stays.
 */
#include "pet/behaviour/key_pair.h"

#include "pet/behaviour/key_cell_table.h"

KeyPair FoldKey(KeyPair pair, std::uint32_t virtualKey) {
  const std::uint32_t last = pair & 0xFF;
  std::uint32_t other = (pair >> 8) & 0xFF;
  if (IsRightPawCell(KeyCellCode(virtualKey)) != IsRightPawCell(KeyCellCode(last))) other = last;
  return (other << 8) | (virtualKey & 0xFF);
}

KeyPair FoldKeys(std::span<const std::uint32_t> virtualKeys) {
  KeyPair pair = 0;
  for (std::uint32_t key : virtualKeys) pair = FoldKey(pair, key);
  return pair;
}
