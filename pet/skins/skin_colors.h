#pragma once
// Colour text of skin files and the packed key-ink colours.
#include <cstdint>
#include <optional>
#include <string_view>

#include "pet/base/float4.h"
#include "pet/skins/skin.h"

// "#RRGGBB" (either letter case) as (r, g, b, 1) with channels byte / 255; anything else fails.
std::optional<Float4> ParseSkinColor(std::u16string_view text);

// A colour slot the skin left unset has alpha 0.
inline bool IsColorSet(const Float4& color) { return color.w != 0.0f; }

// Each channel ⌊c × 255 + 0.5⌋ as 0x00RRGGBB.
std::uint32_t PackColor(const Float4& color);

// WCAG 2 relative luminance of a packed colour.
double RelativeLuminance(std::uint32_t packed);

// The outline moved towards white or black, in sixteenths, until it contrasts with the fill at
// 4.5 : 1 at least.
std::uint32_t LegibleOutline(std::uint32_t outline, std::uint32_t fill);

// The label colours of a skin: given ones as written, missing ones derived from the settled colour
// slots (lighter cheeks or keycaps, darker fur or case, eyes or accent keys).
struct KeyInkText {
  std::optional<Float4> fill, outline, accent;
};
KeyInkColors DeriveKeyInkColors(const SkinConstants& slots, const KeyInkText& given);
