/*
 * Parses colour text, packs colours into integers and works out the colours of the key labels. The
 * label colours start from the given values or from the skin's slots, are packed, and the outline
 * is then moved until it stands out from the fill. Contrast is measured on packed values, so it
 * holds for the rounded colour that is returned.
 */
#include "pet/skins/skin_colors.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<int> HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return std::nullopt;
}

double Channel(std::uint32_t packed, int shift) { return ((packed >> shift) & 0xFF) / 255.0; }

// The channel must lie within 0 to 1; a larger one would spill into the neighbouring channel when
// packed.
std::uint32_t PackChannel(double c) { return static_cast<std::uint32_t>(std::floor(c * 255.0 + 0.5)); }

std::uint32_t PackChannels(double r, double g, double b) {
  return (PackChannel(r) << 16) | (PackChannel(g) << 8) | PackChannel(b);
}

// The sRGB transfer curve, undone so that luminance is summed over linear light.
double Linear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

Float4 TowardsWhite(const Float4& c, float amount) {
  return {c.x + (1 - c.x) * amount, c.y + (1 - c.y) * amount, c.z + (1 - c.z) * amount, 1};
}

Float4 TowardsBlack(const Float4& c, float keep) { return {c.x * keep, c.y * keep, c.z * keep, 1}; }

const Float4& SetOr(const Float4& preferred, const Float4& fallback) {
  return IsColorSet(preferred) ? preferred : fallback;
}

}  // namespace

std::optional<Float4> ParseSkinColor(std::u16string_view text) {
  if (text.size() != 7 || text[0] != u'#') return std::nullopt;
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<int> high = HexDigit(text[1 + 2 * i]);
    const std::optional<int> low = HexDigit(text[2 + 2 * i]);
    if (!high || !low) return std::nullopt;
    channels[i] = static_cast<float>(*high * 16 + *low) / 255.0f;
  }
  return Float4{channels[0], channels[1], channels[2], 1.0f};
}

std::uint32_t PackColor(const Float4& color) { return PackChannels(color.x, color.y, color.z); }

double RelativeLuminance(std::uint32_t packed) {
  return 0.2126 * Linear(Channel(packed, 16)) + 0.7152 * Linear(Channel(packed, 8)) +
         0.0722 * Linear(Channel(packed, 0));
}

// For a white fill and outline 0x808080 the target is black: 0x808080 gives about 3.9 : 1,
// 0x787878 about 4.4 and 0x707070 about 4.95, so the third candidate is returned.
std::uint32_t LegibleOutline(std::uint32_t outline, std::uint32_t fill) {
  const double j = RelativeLuminance(fill) + 0.05;
  // White contrasts at 1.05 / j and black at j / 0.05, so white is better while j² is below 1.05 ×
  // 0.05 = 0.0525. Even at that limit the better end reaches about 4.58 : 1.
  const double target = j * j < 0.0525 ? 1.0 : 0.0;
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    const auto move = [&](int shift) {
      const double c = Channel(outline, shift);
      return c + (target - c) * t;
    };
    const std::uint32_t candidate = PackChannels(move(16), move(8), move(0));
    const double u = RelativeLuminance(candidate) + 0.05;
    if (std::max(u, j) >= 4.5 * std::min(u, j)) return candidate;
  }
  return target == 1.0 ? 0xFFFFFFu : 0x000000u;
}

KeyInkColors DeriveKeyInkColors(const SkinConstants& slots, const KeyInkText& given) {
  const Float4 fill = given.fill ? *given.fill : TowardsWhite(SetOr(slots[kSkinKeycap], slots[kSkinCheek]), 0.55f);
  const Float4 outline =
      given.outline ? *given.outline : TowardsBlack(SetOr(slots[kSkinKeyboardCase], slots[kSkinFur]), 0.4f);
  const Float4 accent = given.accent ? *given.accent : SetOr(slots[kSkinKeyAccent], slots[kSkinIrisL]);
  KeyInkColors colors;
  colors.fill = PackColor(fill);
  // A given outline is adjusted just like a derived one; fill and accent are packed as they are.
  // The fill must be packed first.
  colors.outline = LegibleOutline(PackColor(outline), colors.fill);
  colors.accent = PackColor(accent);
  return colors;
}
