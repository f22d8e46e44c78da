#include "pet/behaviour/typing_cells.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {
constexpr std::int32_t kSpaceBarCode = 1719;

constexpr std::array<std::int32_t, 256> BuildCodes() {
  std::array<std::int32_t, 256> codes{};
  codes.fill(kSpaceBarCode);
  const std::int32_t letters[26] = {402,  566,  550,  418,  288,  426,  434,  1466, 1352, 1474, 1482, 1490, 1606,
                                    1598, 1360, 1368, 272,  296,  410,  304,  1344, 558,  280,  542,  1336, 534};
  for (int i = 0; i < 26; ++i) codes['A' + i] = letters[i];
  const std::int32_t digits[10] = {1236, 140, 148, 156, 164, 172, 1204, 1212, 1220, 1228};
  for (int i = 0; i < 10; ++i) codes['0' + i] = codes[0x60 + i] = digits[i];
  const std::int32_t functionKeys[12] = {12, 20, 28, 36, 44, 52, 1084, 1092, 1100, 1108, 1116, 1124};
  for (int i = 0; i < 12; ++i) codes[0x70 + i] = codes[0x7C + i] = functionKeys[i];
  const std::pair<int, std::int32_t> named[] = {
      {0x1B, 4},    {0x09, 262},  {0x14, 391},  {0x10, 521},  {0xA0, 521},  {0xA1, 1641}, {0x11, 645},
      {0xA2, 645},  {0xA3, 1764}, {0x12, 665},  {0xA4, 665},  {0xA5, 1748}, {0x5B, 655},  {0x5C, 1679},
      {0x20, 695},  {0x0D, 1519}, {0x08, 1264}, {0x21, 1394}, {0x22, 1519}, {0x23, 1652}, {0x24, 1264},
      {0x25, 1772}, {0x26, 1652}, {0x27, 1780}, {0x28, 1780}, {0x2C, 1132}, {0x2E, 1140}, {0x90, 1264},
      {0xC0, 132},  {0xBD, 1244}, {0xBB, 1252}, {0xDB, 1376}, {0xDD, 1384}, {0xDC, 1394}, {0xBA, 1498},
      {0xDE, 1506}, {0xBC, 1614}, {0xBE, 1622}, {0xBF, 1630}, {0x6A, 1220}, {0x6B, 1252}, {0x6C, 1614},
      {0x6D, 1244}, {0x6E, 1622}, {0x6F, 1630}};
  for (const auto& [key, code] : named) codes[key] = code;
  return codes;
}

constexpr std::array<std::int32_t, 256> kCodes = BuildCodes();

std::int32_t CodeOf(std::uint32_t virtualKey) { return virtualKey < 256 ? kCodes[virtualKey] : kSpaceBarCode; }
}  // namespace

KeyCell CellOfKey(std::uint32_t virtualKey) {
  const std::int32_t code = CodeOf(virtualKey);
  return {static_cast<float>(code & 127) / 8, static_cast<float>((code & 1023) >> 7) + 0.5f};
}

bool IsRightPawKey(std::uint32_t virtualKey) { return CodeOf(virtualKey) >= 1024; }
