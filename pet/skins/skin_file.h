#pragma once
// One skin definition file: a single "skin" element whose attributes give the colours, maps,
// coat options and shape values.
#include <cstdint>
#include <filesystem>
#include <string>

#include "pet/skins/skin.h"
#include "pet/skins/xml_reader.h"

constexpr std::uintmax_t kMaxSkinFileBytes = 65536;

// Reads `file` into `skin`, which holds the classic skin's values on entry.
// `replaces` receives the replaces attribute as written. False when the file is rejected; `skin`
// is then left in an unspecified state.
// Maps not beside the file are looked up in `sharedMaps` (SharedMapsFolder of the file's root).
bool ReadSkinFile(const std::filesystem::path& file, const std::filesystem::path& sharedMaps, Skin& skin,
                  std::u16string& replaces, XmlReader& reader);

// The subfolder of `root` named "_shared" in any letter case, or empty.
std::filesystem::path SharedMapsFolder(const std::filesystem::path& root);

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);  // file-system names are bytes
