#pragma once
// Reading a whole small file of the data folder.
#include <filesystem>
#include <optional>
#include <string>

// The file's bytes; nullopt when it or its folder does not exist. Throws SettingsError with the
// system's message when it exists but cannot be read.
std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& file);
