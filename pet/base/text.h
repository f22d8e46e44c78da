#pragma once
// Small helpers for the pet's hand-editable text files.
#include <string_view>

// Without leading and trailing spaces, tabs and line-end characters.
inline std::string_view TrimWhiteSpace(std::string_view s) {
  constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kWhiteSpace) - first + 1);
}

// Text saved by editors that mark UTF-8 with a byte-order mark starts without it.
inline std::string_view WithoutUtf8Bom(std::string_view text) {
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  return text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text;
}
