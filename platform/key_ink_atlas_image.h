#pragma once
// The key-label glyph atlas built into the program (resource 207.png), as RGB bytes.
#include "pet/base/hresult.h"
#include "pet/render/logic/key_ink_atlas.h"

HRESULT LoadKeyInkAtlas(KeyInkAtlasPixels& atlas);
