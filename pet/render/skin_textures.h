#pragma once
// Coat-pattern maps: a PNG of `tiles` squares of side h side by side (2 <= h <= 1024) becomes one
// 2D texture of the whole picture, or an array with one slice per tile and a full mip chain.
#include <string>

#include "pet/render/gl_objects.h"

HRESULT LoadSkinTexture(const std::string& path, int tiles, bool asArray, GlObject& texture);
