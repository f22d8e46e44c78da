/*
 * Builds the labels in three runs whose order fixes each index: 94 characters, 25 named keys, then
 * F1 to F24, so "Esc" is 94 and "F1" is 119.
 */
#include "glyph_names.h"

std::vector<QString> GlyphTexts() {
  std::vector<QString> texts;
  for (char c = 33; c <= 126; ++c) texts.push_back(QString(QChar(c)));
  for (const char* name : {"Esc", "Tab", "Caps", "Shift", "Ctrl", "Alt", "Win", "Space", "Enter", "Back", "Del",
                           "Ins", "Home", "End", "PgUp", "PgDn", "Left", "Right", "Up", "Down", "Num", "Scroll",
                           "Print", "Pause", "Menu"})
    texts.push_back(QString::fromLatin1(name));
  for (int n = 1; n <= 24; ++n) texts.push_back(QStringLiteral("F%1").arg(n));
  return texts;
}
