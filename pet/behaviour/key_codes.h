/*
 * Numbers the keys for the held-key list, the cell table and the label lookup. Several runs are
 * consecutive, and other code reaches their members by adding an offset to the first name, so the
 * values cannot be rearranged.
 */
#pragma once
// Virtual-key codes: the pet's key numbering on every platform (the values of the Windows codes).
#include <cstdint>

namespace VirtualKey {
constexpr std::uint32_t Back = 0x08;
constexpr std::uint32_t Tab = 0x09;
constexpr std::uint32_t Return = 0x0D;
constexpr std::uint32_t Shift = 0x10;
constexpr std::uint32_t Control = 0x11;
constexpr std::uint32_t Menu = 0x12;  // Alt
constexpr std::uint32_t Pause = 0x13;
constexpr std::uint32_t Capital = 0x14;  // Caps Lock
constexpr std::uint32_t Escape = 0x1B;
constexpr std::uint32_t Space = 0x20;
constexpr std::uint32_t Prior = 0x21;  // Page Up
constexpr std::uint32_t Next = 0x22;   // Page Down
constexpr std::uint32_t End = 0x23;
constexpr std::uint32_t Home = 0x24;
constexpr std::uint32_t Left = 0x25;
constexpr std::uint32_t Up = 0x26;
constexpr std::uint32_t Right = 0x27;
constexpr std::uint32_t Down = 0x28;
constexpr std::uint32_t Snapshot = 0x2C;  // Print Screen
constexpr std::uint32_t Insert = 0x2D;
constexpr std::uint32_t Delete = 0x2E;
// These equal the ASCII digits, so KeyLabel can use the code as a character: Digit0 + 7 is 0x37,
// '7'.
constexpr std::uint32_t Digit0 = 0x30;  // '0'..'9' follow
constexpr std::uint32_t LetterA = 0x41;  // 'A'..'Z' follow
constexpr std::uint32_t LWin = 0x5B;
constexpr std::uint32_t RWin = 0x5C;
constexpr std::uint32_t Apps = 0x5D;  // Menu key
constexpr std::uint32_t Numpad0 = 0x60;  // ..Numpad9 = 0x69
constexpr std::uint32_t Multiply = 0x6A;
constexpr std::uint32_t Add = 0x6B;
constexpr std::uint32_t Separator = 0x6C;
constexpr std::uint32_t Subtract = 0x6D;
constexpr std::uint32_t Decimal = 0x6E;
constexpr std::uint32_t Divide = 0x6F;
// F1 + 12 is F13, which shares F1's cell on the drawn keyboard but has a glyph of its own.
constexpr std::uint32_t F1 = 0x70;  // ..F24 = 0x87
constexpr std::uint32_t NumLock = 0x90;
constexpr std::uint32_t Scroll = 0x91;
// InputState tests LShift and RShift for the shift state of a label; the code Shift, without a
// side, does not count there.
constexpr std::uint32_t LShift = 0xA0;
constexpr std::uint32_t RShift = 0xA1;
constexpr std::uint32_t LControl = 0xA2;
constexpr std::uint32_t RControl = 0xA3;
constexpr std::uint32_t LMenu = 0xA4;
constexpr std::uint32_t RMenu = 0xA5;
// KeyLabel has no fixed glyph for the Oem keys and asks the keyboard layout for their character.
constexpr std::uint32_t Oem1 = 0xBA;  // ;:
constexpr std::uint32_t OemPlus = 0xBB;
constexpr std::uint32_t OemComma = 0xBC;
constexpr std::uint32_t OemMinus = 0xBD;
constexpr std::uint32_t OemPeriod = 0xBE;
constexpr std::uint32_t Oem2 = 0xBF;  // /?
constexpr std::uint32_t Oem3 = 0xC0;  // `~
constexpr std::uint32_t Oem4 = 0xDB;  // [{
constexpr std::uint32_t Oem5 = 0xDC;  // \|
constexpr std::uint32_t Oem6 = 0xDD;  // ]}
constexpr std::uint32_t Oem7 = 0xDE;  // '"
constexpr std::uint32_t Oem102 = 0xE2;  // the extra key beside left Shift on ISO keyboards
}  // namespace VirtualKey
