/*
 * Loads the skins from the built-in folder alone and picks one from a loaded set by its maps.
 */
#include "tools/skin-bench/built_in_catalogue.h"

#include "pet/base/hresult.h"
#include "platform/data_folders.h"
#include "platform/xml_document_reader.h"

SkinFolders BuiltInCatalogueFolders() {
  return {BuiltInSkinsFolder(), {}};
}

SkinSet ScanBuiltInCatalogue() {
  SkinSet set;
  QtXmlReader reader;
  LoadSkinSet(set, BuiltInCatalogueFolders(), reader);
  return set;
}

// The result refers into `set`, which must outlive it.
const Skin& FirstThreeMapSkin(const SkinSet& set) {
  for (const Skin& skin : set.skins)
    if (!skin.coatMap.empty() && !skin.limbMap.empty() && !skin.hindMap.empty()) return skin;
  ThrowHResult(E_FAIL);
}
