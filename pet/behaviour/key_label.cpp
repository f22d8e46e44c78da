/*
 * Chooses the atlas glyph for a key, or -1 when it gets no label. KeyLabel tries the fixed sources
 * first and the layout's character after them, so named keys, letters and keypad keys do not
 * depend on the layout. Glyphs 0 to 93 are the ASCII characters 33 to 126, and the named keys
 * follow from 94.
 */
#include "pet/behaviour/key_label.h"

#include <utility>

#include "pet/behaviour/key_codes.h"

namespace {
using namespace VirtualKey;

int NamedKeyGlyph(std::uint32_t key) {
  if (key >= F1 && key < F1 + 24) return kFirstFunctionKeyGlyph + static_cast<int>(key - F1);
  constexpr std::pair<std::uint32_t, int> named[] = {
      {Escape, 94},   {Tab, 95},      {Capital, 96},  {Shift, 97},     {LShift, 97},  {RShift, 97},
      {Control, 98},  {LControl, 98}, {RControl, 98}, {Menu, 99},      {LMenu, 99},   {RMenu, 99},
      {LWin, 100},    {RWin, 100},    {Space, 101},   {Return, 102},   {Back, 103},   {Delete, 104},
      {Insert, 105},  {Home, 106},    {End, 107},     {Prior, 108},    {Next, 109},   {Left, 110},
      {Right, 111},   {Up, 112},      {Down, 113},    {NumLock, 114},  {Scroll, 115}, {Snapshot, 116},
      {Pause, 117},   {Apps, 118}};
  for (const auto& [namedKey, glyph] : named)
    if (namedKey == key) return glyph;
  return -1;
}

// 'A' is 65 and gives glyph 32; a space, 32, is out of range and gives -1.
int CharacterGlyph(char32_t c) { return c >= 33 && c <= 126 ? static_cast<int>(c) - 33 : -1; }

int KeypadGlyph(std::uint32_t key) {
  if (key >= Numpad0 && key <= Numpad0 + 9) return CharacterGlyph(U'0' + (key - Numpad0));
  constexpr std::pair<std::uint32_t, char32_t> operators[] = {
      {Multiply, U'*'}, {Add, U'+'}, {Separator, U','}, {Subtract, U'-'}, {Decimal, U'.'}, {Divide, U'/'}};
  for (const auto& [operatorKey, c] : operators)
    if (operatorKey == key) return CharacterGlyph(c);
  return -1;
}
}  // namespace

int KeyLabel(std::uint32_t virtualKey, bool shift, const KeyboardLayout& layout) {
  if (int glyph = NamedKeyGlyph(virtualKey); glyph >= 0) return glyph;
  // Letter codes equal the ASCII capitals, so the label shows the capital with or without Shift.
  if (virtualKey >= LetterA && virtualKey < LetterA + 26) return CharacterGlyph(virtualKey);
  if (int glyph = KeypadGlyph(virtualKey); glyph >= 0) return glyph;
  if (shift) {
    // A shifted character outside printable ASCII falls through to the unshifted one.
    if (int glyph = CharacterGlyph(layout.Character(virtualKey, true)); glyph >= 0) return glyph;
  }
  if (int glyph = CharacterGlyph(layout.Character(virtualKey, false)); glyph >= 0) return glyph;
  // A digit key whose character is outside that range, such as é, still shows its digit.
  if (virtualKey >= Digit0 && virtualKey <= Digit0 + 9) return CharacterGlyph(virtualKey);
  return -1;
}
