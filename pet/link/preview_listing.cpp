/*
 * Builds the whole catalogue text in one string: a header, one SkinLine per skin in catalogue
 * order, and a closing line of rejected files. Names and ids pass through ListingText, which
 * encodes them as UTF-8 and blanks control characters, so they cannot add a tab or line feed of
 * their own. The closing line is written even when nothing was rejected, and is then empty.
 */
#include "pet/link/preview_listing.h"

#include <cstdint>

namespace {

constexpr char kFieldSeparator = '\t';
constexpr std::string_view kProblemSeparator = "\u3001";  // 、

// The lead byte tells the length and each following byte carries six bits: U+3001 becomes E3 80
// 81.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// File system names are bytes; only the control bytes need to go.
std::string FolderText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  // The cast matters where char is signed: bytes from 0x80 up would count as negative and be
  // blanked too.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

std::string AlternativeIds(const SkinSet& set, const Skin& skin) {
  std::string ids;
  // Collects the ids that this skin stands in for; the field stays empty when there are none.
  for (const auto& [replaced, replacing] : set.replacements) {
    if (replacing != skin.id) continue;
    if (!ids.empty()) ids += ',';
    ids += ListingText(replaced);
  }
  return ids;
}

std::string SkinLine(const SkinSet& set, const Skin& skin) {
  std::string line = ListingText(skin.id);
  // Readers go by position, so the order is fixed: shape fourth, custom flag sixth, replaced ids
  // last.
  for (const std::string& field : {ListingText(skin.name), ListingText(skin.description), FormatShapeText(skin.shape),
                                   ListingText(skin.folder), std::string(skin.custom ? "1" : "0"),
                                   AlternativeIds(set, skin)}) {
    line += kFieldSeparator;
    line += field;
  }
  return line;
}

std::string ProblemsLine(const SkinSet& set) {
  std::string line;
  for (const std::u16string& rejected : set.rejected) {
    if (!line.empty()) line += kProblemSeparator;
    line += ListingText(rejected);
  }
  return line;
}

}  // namespace

std::string ListingText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x20) {
      out += ' ';
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The low half is then skipped so that
      // it is not read again as unpaired.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string PreviewListing(const SkinSet& set, std::optional<int> sharedFrameSide) {
  std::string listing = std::to_string(set.skins.size()) + kFieldSeparator + FolderText(set.customFolder);
  if (sharedFrameSide) listing += "\tbgra1\t" + std::to_string(*sharedFrameSide);
  listing += '\n';
  for (const Skin& skin : set.skins) listing += SkinLine(set, skin) + '\n';
  listing += ProblemsLine(set) + '\n';
  return listing;
}
