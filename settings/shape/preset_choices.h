#pragma once
// The presets the shape editor's menu offers: the built-in presets, then the user's presets from
// "shape-presets.txt" in the data folder (lines that are not a usable shape are skipped).
#include <filesystem>

#include <QList>
#include <QString>

#include "pet/skins/shape.h"

struct PresetChoice {
  QString name;
  Shape shape;
};

// The presets whose values differ from the skin's own shape, in file order. Throws SettingsError
// with the system's message when the presets file exists but cannot be read.
QList<PresetChoice> ReadPresetChoices(const std::filesystem::path& dataFolder, const Shape& own);
