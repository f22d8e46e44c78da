#pragma once
// What the renderer needs of a skin record: its constant block, coat maps and key-ink colours.
#include "pet/render/pet_renderer.h"
#include "pet/skins/skin.h"

SkinResources SkinResourcesOf(const Skin& skin);
