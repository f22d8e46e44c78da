/*
 * Rebuilds the skin list from two folder trees of ".xml" files and finds skins in it by id.
 * Loading starts from the classic skin, reads the built-in root, drops the skins that others
 * replace and then reads the custom root, so a later skin takes the place of an earlier one with
 * the same id. Each root is listed and sorted before its files are parsed, which makes the result
 * independent of directory order. A file that fails is noted in rejected and loading goes on.
 * FindSkin needs a set that LoadSkinSet has filled.
 */
#include "pet/skins/skin_set.h"

#include <algorithm>
#include <system_error>

#include "pet/skins/skin_file.h"

namespace {

// A file to read, with the names of the path below the root kept for ordering and display.
struct Candidate {
  std::filesystem::path path;
  std::vector<std::u16string> components;  // below the root
  bool textual = true;                     // every name below the root is UTF-8
};

// The name as UTF-16. A name that is not UTF-8 cannot name a skin file, folder or map; its text
// (with U+FFFD for the bytes that do not decode) is only shown among the rejected files.
std::u16string NameText(const std::filesystem::path& path, bool& textual) {
  const std::string bytes = path.filename().native();
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // Reading past the end gives 0, which is not a continuation byte, so a sequence cut off by the
    // end of the name fails the check below.
    const auto byte = [&](std::size_t at) { return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u; };
    const unsigned lead = byte(i);
    // Lead bytes 0x80 to 0xC1 and 0xF5 upwards get length 0. That already rules out overlong
    // two-byte forms, so the range check below covers three and four bytes.
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                      : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and the loop
    // makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool ok = length > 0;
    for (int k = 1; ok && k < length; ++k) {
      ok = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
    if (ok && ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
               (length == 4 && (code < 0x10000 || code > 0x10FFFF)))) {
      ok = false;
    }
    if (!ok) {
      textual = false;
      text += u'\uFFFD';
      // Skips one byte, not the whole expected sequence, so a good character after a broken lead
      // survives: E4 41 becomes U+FFFD and "A".
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // Splits the code into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give 0xD83D
      // and whose lower ten give 0xDE00.
      text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(code);
    }
    i += static_cast<std::size_t>(length);
  }
  return text;
}

bool HasXmlExtension(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  // The size test comes first because size() - 4 would wrap around for a shorter name and substr
  // would throw.
  return name.size() >= 4 && EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".xml");
}

bool IsSkinSubfolder(const std::filesystem::directory_entry& entry, std::error_code& error) {
  const std::string name = entry.path().filename().native();
  if (name.starts_with('.') || EqualsIgnoringAsciiCase(name, "_shared")) return false;
  // is_directory follows symbolic links, so the second test is what keeps linked folders out.
  return entry.is_directory(error) && !entry.is_symlink(error);
}

void SortByComponents(std::vector<Candidate>& files) {
  std::sort(files.begin(), files.end(),
            [](const Candidate& a, const Candidate& b) { return a.components < b.components; });
}

Candidate MakeCandidate(const std::filesystem::path& file, const std::filesystem::path* subfolder) {
  Candidate candidate{file, {}};
  // Both calls share the flag and NameText only clears it, so one bad name marks the whole
  // candidate.
  if (subfolder) candidate.components.push_back(NameText(*subfolder, candidate.textual));
  candidate.components.push_back(NameText(file, candidate.textual));
  return candidate;
}

// The root's own ".xml" files in order, then those of each subfolder (one level), in order.
std::vector<Candidate> ListSkinFiles(const std::filesystem::path& root) {
  std::vector<Candidate> own;
  std::vector<Candidate> nested;
  std::vector<std::filesystem::path> subfolders;
  std::error_code error;
  // The error_code forms keep a folder that cannot be read from throwing; the files found up to
  // then are still used.
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    const bool subfolder = IsSkinSubfolder(*it, entryError);
    if (entryError) continue;
    if (subfolder) {
      subfolders.push_back(it->path());
    } else if (HasXmlExtension(it->path())) {
      own.push_back(MakeCandidate(it->path(), nullptr));
    }
  }
  for (const std::filesystem::path& folder : subfolders) {
    std::error_code folderError;
    for (std::filesystem::directory_iterator it(folder, folderError), end; !folderError && it != end;
         it.increment(folderError)) {
      std::error_code entryError;
      // Folders inside a subfolder fail this test, which stops the search at one level.
      if (it->is_regular_file(entryError) && !entryError && HasXmlExtension(it->path())) {
        nested.push_back(MakeCandidate(it->path(), &folder));
      }
    }
  }
  // Sorted apart so that the root's files stay ahead of nested ones. Components compare one by
  // one: "a/z.xml" comes before "b/a.xml".
  SortByComponents(own);
  SortByComponents(nested);
  own.insert(own.end(), nested.begin(), nested.end());
  return own;
}

std::u16string RelativeText(const Candidate& file) {
  std::u16string text;
  for (const std::u16string& component : file.components) {
    if (!text.empty()) text += u'/';
    text += component;
  }
  return text;
}

void AddOrReplace(std::vector<Skin>& skins, Skin skin) {
  const auto same = std::find_if(skins.begin(), skins.end(), [&](const Skin& s) { return s.id == skin.id; });
  // Replacing in place keeps the ids unique and the skin's position in the list.
  if (same != skins.end()) {
    *same = std::move(skin);
  } else {
    skins.push_back(std::move(skin));
  }
}

bool IsDirectory(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

void ReadRoot(SkinSet& set, const std::filesystem::path& root, bool custom, XmlReader& reader) {
  const std::filesystem::path sharedMaps = SharedMapsFolder(root);
  for (const Candidate& file : ListSkinFiles(root)) {
    // Each file starts from a fresh classic skin, so nothing read from the previous file carries
    // over.
    Skin skin = ClassicSkin();
    std::u16string replaces;
    if (!file.textual || !ReadSkinFile(file.path, sharedMaps, skin, replaces, reader)) {
      set.rejected.push_back(RelativeText(file));
      continue;
    }
    skin.custom = custom;
    if (!custom) {
      if (file.components.size() > 1) skin.folder = file.components.front();
      // A skin that replaced itself would be erased by RemoveReplaced, and replacing the classic
      // id would take away the fallback. When two files replace the same id, the later one wins.
      if (IsValidSkinId(replaces) && replaces != kClassicSkinId && replaces != skin.id) {
        set.replacements[replaces] = skin.id;
      }
    }
    AddOrReplace(set.skins, std::move(skin));
  }
}

void RemoveReplaced(SkinSet& set) {
  std::erase_if(set.skins, [&](const Skin& skin) { return set.replacements.contains(skin.id); });
}

}  // namespace

void LoadSkinSet(SkinSet& set, const SkinFolders& folders, XmlReader& reader) {
  set.skins = {ClassicSkin()};
  set.rejected.clear();
  set.replacements.clear();
  set.customFolder = folders.custom;
  if (IsDirectory(folders.builtIn)) {
    ReadRoot(set, folders.builtIn, false, reader);
    // Runs once the whole root is read, since a replaced skin may come after its replacement, and
    // before the custom folder, so that a custom skin may reuse a replaced id.
    RemoveReplaced(set);
  }
  if (IsDirectory(folders.custom)) ReadRoot(set, folders.custom, true, reader);
}

const Skin& FindSkin(const SkinSet& set, std::u16string_view id) {
  const auto byId = [&](std::u16string_view wanted) {
    return std::find_if(set.skins.begin(), set.skins.end(), [&](const Skin& s) { return s.id == wanted; });
  };
  // A direct match goes first, so a custom skin that reuses a replaced id is found itself and not
  // the built-in replacement.
  if (auto it = byId(id); it != set.skins.end()) return *it;
  if (const auto replaced = set.replacements.find(std::u16string(id)); replaced != set.replacements.end()) {
    if (auto it = byId(replaced->second); it != set.skins.end()) return *it;
  }
  return set.skins.front();
}
