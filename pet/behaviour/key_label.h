#pragma once
// Which glyph of the key-ink atlas labels a key.
//
// Glyphs 0..93 are the printable ASCII characters 33..126, 94..118 the key names (Esc, Tab, Caps,
// Shift, Ctrl, Alt, Win, Space, Enter, Back, Del, Ins, Home, End, PgUp, PgDn, Left, Right, Up, Down,
// Num, Scroll, Print, Pause, Menu), 119..142 F1..F24.
#include <cstdint>

constexpr int kKeyGlyphCount = 143;
constexpr int kFirstKeyNameGlyph = 94;
constexpr int kFirstFunctionKeyGlyph = 119;

// The characters a keyboard layout gives for keys.
class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  // The one character the key types with Shift held or with no modifier at all; 0 when it types
  // none, several, or starts a dead-key sequence.
  virtual char32_t Character(std::uint32_t virtualKey, bool shift) const = 0;
};

// The glyph index, or -1 when the key has no label.
int KeyLabel(std::uint32_t virtualKey, bool shift, const KeyboardLayout& layout);
