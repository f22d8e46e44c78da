#pragma once
// An INI text read the way the preference file has always been read: sections and keys compared
// ignoring ASCII case, the first occurrence of a key wins, values trimmed (and unquoted), lines
// that are neither a section header nor "key=value" ignored.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfileText {
 public:
  explicit ProfileText(std::string_view text);

  // The value as UTF-16, cut to at most `maxUnits` code units; nothing when the key is missing.
  std::optional<std::u16string> String(std::string_view section, std::string_view key, std::size_t maxUnits) const;

  // The value as a decimal integer (optional minus sign); `fallback` when it is missing, empty, not a
  // number or out of the 32-bit range.
  std::int32_t Integer(std::string_view section, std::string_view key, std::int32_t fallback) const;

 private:
  struct Entry {
    std::string section, key, value;
  };
  const std::string* Find(std::string_view section, std::string_view key) const;
  std::vector<Entry> entries_;
};
