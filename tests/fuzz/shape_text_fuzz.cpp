// Shape text, strict (skin files, presets) and lenient (preferences, requests), as bytes and as
// UTF-16. A shape that parses formats back to text that parses, in the same form, to the same shape.
#include <cstring>

#include "pet/skins/shape.h"

namespace {
void Check(const std::optional<Shape>& shape, bool strict) {
  if (!shape) return;
  const std::optional<Shape> again = ParseShapeText(FormatShapeText(*shape), strict);
  if (!again || *again != *shape) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(ParseShapeText(text, true), true);
  Check(ParseShapeText(text, false), false);
  std::u16string wide(size / 2, u'\0');
  std::memcpy(wide.data(), data, wide.size() * 2);
  Check(ParseShapeText(std::u16string_view(wide), true), true);
  Check(ParseShapeText(std::u16string_view(wide), false), false);
  return 0;
}
