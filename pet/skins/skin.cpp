/*
 * Supplies the built-in classic skin and tells the two forms of skin id apart by their characters
 * and length.
 */
#include "pet/skins/skin.h"

namespace {

Skin MakeClassicSkin() {
  Skin skin;
  skin.id = kClassicSkinId;
  skin.name = u"经典灰猫";
  skin.description = u"灰蓝毛色 · 奶油脸颊 · 金色眼睛";
  skin.shape = DefaultShape();
  skin.keyInk = {0xFFF1D3, 0x263552, 0x83C9F1};
  return skin;
}

bool IsSkinIdCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const Skin& ClassicSkin() {
  static const Skin classic = MakeClassicSkin();
  return classic;
}

// The colon is not allowed, so a personal id never passes this test.
bool IsValidSkinId(std::u16string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char16_t c : text) {
    if (!IsSkinIdCharacter(c)) return false;
  }
  return true;
}

bool IsPersonalSkinId(std::u16string_view text) {
  constexpr std::u16string_view prefix = u"user:";
  if (text.size() != prefix.size() + 36 || !text.starts_with(prefix)) return false;
  const std::u16string_view guid = text.substr(prefix.size());
  for (std::size_t i = 0; i < guid.size(); ++i) {
    // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at these indices.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char16_t c = guid[i];
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    if (hyphen ? c != u'-' : !hex) return false;
  }
  return true;
}
