#pragma once
// One skin definition file: a single "skin" element whose attributes give the colours, maps,
// coat options and shape values.
#include <cstdint>
#include <filesystem>
#include <string>

#include "pet/skins/skin.h"
#include "pet/skins/xml_reader.h"

constexpr std::uintmax_t kMaxSkinFileBytes = 65536;

// Reads `file` (found under `root`) into `skin`, which holds the classic skin's values on entry.
// `replaces` receives the replaces attribute as written. False when the file is rejected; `skin`
// is then left in an unspecified state.
bool ReadSkinFile(const std::filesystem::path& file, const std::filesystem::path& root, Skin& skin,
                  std::u16string& replaces, XmlReader& reader);

// The subfolder of `root` named "_shared" in any letter case, or empty.
std::filesystem::path SharedMapsFolder(const std::filesystem::path& root);

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
