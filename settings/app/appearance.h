#pragma once
// The window's appearance choice: follow the desktop, light or dark, kept in
// "settings-appearance.txt" in the data folder.
#include <QString>
#include <filesystem>

enum class Appearance { System, Light, Dark };

// "Light" → light, "Dark" → dark (exact words, after trimming), anything else follows the system.
Appearance AppearanceFromText(const QString& text);
// "Light", "Dark" or "Default".
QString AppearanceName(Appearance appearance);

std::filesystem::path AppearanceFile(const std::filesystem::path& dataFolder);

// The stored choice: the system's when there is no file. Throws SettingsError when the file
// exists but cannot be read.
Appearance ReadAppearance(const std::filesystem::path& dataFolder);
// Replaces the file with the choice's name. Throws SettingsError.
void WriteAppearance(const std::filesystem::path& dataFolder, Appearance appearance);

// The choice at start: the command line's "Light"/"Dark" wins over the file.
Appearance RestoredAppearance(const QString& commandLineAppearance, const std::filesystem::path& dataFolder);
