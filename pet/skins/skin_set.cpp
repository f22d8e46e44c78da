#include "pet/skins/skin_set.h"

#include <algorithm>
#include <system_error>

#include "pet/skins/skin_file.h"

namespace {

// A file to read, with the names of the path below the root kept for ordering.
struct Candidate {
  std::filesystem::path path;
  std::vector<std::u16string> components;  // below the root
};

bool HasXmlExtension(const std::filesystem::path& path) {
  const std::u16string name = path.filename().u16string();
  return name.size() >= 4 && EqualsIgnoringAsciiCase(std::u16string_view(name).substr(name.size() - 4), u".xml");
}

bool IsSkinSubfolder(const std::filesystem::directory_entry& entry, std::error_code& error) {
  const std::u16string name = entry.path().filename().u16string();
  if (name.starts_with(u'.') || EqualsIgnoringAsciiCase(name, u"_shared")) return false;
  return entry.is_directory(error) && !entry.is_symlink(error);
}

void SortByComponents(std::vector<Candidate>& files) {
  std::sort(files.begin(), files.end(),
            [](const Candidate& a, const Candidate& b) { return a.components < b.components; });
}

// The root's own ".xml" files in order, then those of each subfolder (one level), in order.
std::vector<Candidate> ListSkinFiles(const std::filesystem::path& root) {
  std::vector<Candidate> own;
  std::vector<Candidate> nested;
  std::vector<std::filesystem::path> subfolders;
  std::error_code error;
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    const bool subfolder = IsSkinSubfolder(*it, entryError);
    if (entryError) continue;
    if (subfolder) {
      subfolders.push_back(it->path());
    } else if (HasXmlExtension(it->path())) {
      own.push_back({it->path(), {it->path().filename().u16string()}});
    }
  }
  for (const std::filesystem::path& folder : subfolders) {
    std::error_code folderError;
    for (std::filesystem::directory_iterator it(folder, folderError), end; !folderError && it != end;
         it.increment(folderError)) {
      std::error_code entryError;
      if (it->is_regular_file(entryError) && !entryError && HasXmlExtension(it->path())) {
        nested.push_back({it->path(), {folder.filename().u16string(), it->path().filename().u16string()}});
      }
    }
  }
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
  for (const Candidate& file : ListSkinFiles(root)) {
    Skin skin = ClassicSkin();
    std::u16string replaces;
    if (!ReadSkinFile(file.path, root, skin, replaces, reader)) {
      set.rejected.push_back(RelativeText(file));
      continue;
    }
    skin.custom = custom;
    if (!custom) {
      if (file.components.size() > 1) skin.folder = file.components.front();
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
    RemoveReplaced(set);
  }
  if (IsDirectory(folders.custom)) ReadRoot(set, folders.custom, true, reader);
}

const Skin& FindSkin(const SkinSet& set, std::u16string_view id) {
  const auto byId = [&](std::u16string_view wanted) {
    return std::find_if(set.skins.begin(), set.skins.end(), [&](const Skin& s) { return s.id == wanted; });
  };
  if (auto it = byId(id); it != set.skins.end()) return *it;
  if (const auto replaced = set.replacements.find(std::u16string(id)); replaced != set.replacements.end()) {
    if (auto it = byId(replaced->second); it != set.skins.end()) return *it;
  }
  return set.skins.front();
}
