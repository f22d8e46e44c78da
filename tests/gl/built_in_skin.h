#pragma once
// The renderer's form of a built-in skin file of this source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pet/render/skin_resources.h"
#include "pet/skins/skin_file.h"
#include "platform/xml_document_reader.h"

inline SkinResources BuiltInSkin(const std::string& file) {
  const std::filesystem::path root = std::filesystem::path(PURRKEY_SOURCE_DIR) / "skins";
  Skin skin = ClassicSkin();
  std::u16string replaces;
  QtXmlReader reader;
  EXPECT_TRUE(ReadSkinFile(root / file, SharedMapsFolder(root), skin, replaces, reader)) << file;
  return SkinResourcesOf(skin);
}
