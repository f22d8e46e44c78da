#pragma once
// Named shapes: the built-in presets and the user's presets in "shape-presets.txt".
#include <filesystem>
#include <string>
#include <vector>

#include "pet/base/hresult.h"
#include "pet/skins/shape.h"

struct ShapePreset {
  std::string name;  // UTF-8
  Shape values;
};

// The built-in presets, then one preset per usable line of "shape-presets.txt" in `folder`
// (named "自定义造型 1", "自定义造型 2", … in file order). Unusable lines are skipped.
std::vector<ShapePreset> ReadShapePresets(const std::filesystem::path& folder);

// Appends the shape's text as one CR LF line to "shape-presets.txt" in `folder`, creating the
// file when needed. E_FAIL when the file cannot be written.
HRESULT AppendShapePreset(const Shape& shape, const std::filesystem::path& folder);

std::filesystem::path ShapePresetFile(const std::filesystem::path& folder);
