#pragma once
// The texts of the 143 key-label glyphs, in atlas order.
#include <QString>
#include <vector>

constexpr int kCharacterGlyphs = 94;  // ASCII 33..126

std::vector<QString> GlyphTexts();
