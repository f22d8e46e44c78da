#pragma once
// "favorite-skins.txt" in the data folder: one skin id per line, sorted, Windows line breaks.
#include <QSet>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

std::filesystem::path FavoritesFile(const std::filesystem::path& dataFolder);

// Every line as it stands is an id. Nothing when there is no file; throws SettingsError when it
// cannot be read.
std::optional<QSet<QString>> ReadFavorites(const std::filesystem::path& dataFolder);

// The file's text for a set: the ids sorted by their UTF-16 units, each followed by CR LF.
std::string EncodeFavorites(const QSet<QString>& favorites);

// Replaces the file as a whole. Throws SettingsError with the system's message.
void SaveFavorites(const std::filesystem::path& dataFolder, const QSet<QString>& favorites);
