#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The whole file, or nothing when its size cannot be read, exceeds `maxBytes` or reading fails.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file, std::uintmax_t maxBytes);
