#pragma once
// The skins the pet can show: the classic skin, then the built-in files, then the custom folder.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pet/skins/skin.h"
#include "pet/skins/xml_reader.h"

struct SkinFolders {
  std::filesystem::path builtIn;
  std::filesystem::path custom;
};

struct SkinSet {
  std::vector<Skin> skins;                                 // classic first, ids unique
  std::vector<std::u16string> rejected;                    // root-relative paths, in reading order
  std::map<std::u16string, std::u16string> replacements;   // replaced id -> replacing built-in id
  std::filesystem::path customFolder;
};

// Rebuilds `set` from the folders. Never fails: unreadable files are listed in rejected.
void LoadSkinSet(SkinSet& set, const SkinFolders& folders, XmlReader& reader);

// The skin with `id`, else the skin replacing it, else the first skin (classic).
const Skin& FindSkin(const SkinSet& set, std::u16string_view id);
