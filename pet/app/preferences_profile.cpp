/*
 * Parses the INI text once, in the constructor, into a flat list of section, key and value entries
 * in file order, and answers lookups from that list. Both typed readers go through the same linear
 * search, so a later duplicate is stored but not reached. Values stay as bytes until a reader
 * converts them.
 */
#include "pet/app/preferences_profile.h"

#include <QString>
#include <algorithm>
#include <charconv>

#include "pet/base/text.h"

namespace {

// Strips one matching pair of quotes. The size check keeps a lone quote character from counting as
// both ends.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

ProfileText::ProfileText(std::string_view text) {
  text = WithoutUtf8Bom(text);
  std::string section;
  bool inSection = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = TrimWhiteSpace(text.substr(0, end));
    // The last line may lack a line feed. Adding 1 to npos would wrap to 0 and repeat the same
    // text forever, so the rest is emptied instead.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with('[')) {
      const std::size_t close = line.find(']');
      // A header without a closing bracket ends the current section, so the keys below it are
      // dropped rather than credited to the section before.
      inSection = close != std::string_view::npos;
      if (inSection) section = TrimWhiteSpace(line.substr(1, close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    // The split is at the first equals sign, so a=b=c gives key a and value b=c. Trimming comes
    // before unquoting, which keeps spaces inside the quotes.
    entries_.push_back({section, std::string(TrimWhiteSpace(line.substr(0, equals))),
                        std::string(Unquote(TrimWhiteSpace(line.substr(equals + 1))))});
  }
}

const std::string* ProfileText::Find(std::string_view section, std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (EqualsIgnoringCase(entry.section, section) && EqualsIgnoringCase(entry.key, key)) return &entry.value;
  }
  return nullptr;
}

std::optional<std::u16string> ProfileText::String(std::string_view section, std::string_view key,
                                                  std::size_t maxUnits) const {
  const std::string* value = Find(section, key);
  if (value == nullptr) return std::nullopt;
  const QString text = QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size()));
  const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  return units.substr(0, maxUnits);
}

std::int32_t ProfileText::Integer(std::string_view section, std::string_view key, std::int32_t fallback) const {
  const std::string* value = Find(section, key);
  if (value == nullptr) return fallback;
  const std::string_view digits = *value;
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first character that is not a digit, so 12px parses as 12 and only the
  // end check rejects it.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return fallback;
  return number;
}
