#pragma once
// The built-in skin catalogue beside the running executable, as the benchmark tools use it.
#include "pet/skins/skin_set.h"

// bin/skins and no custom folder.
SkinFolders BuiltInCatalogueFolders();

SkinSet ScanBuiltInCatalogue();

// The first skin with a coat, a limb and a hind map; throws HResultError(E_FAIL) when none has.
const Skin& FirstThreeMapSkin(const SkinSet& set);
