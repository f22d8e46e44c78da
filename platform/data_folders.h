#pragma once
// Where the pet finds its per-user data and its skins.
#include <filesystem>

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; empty when neither is known.
std::filesystem::path LocalDataFolder();

// "skins" beside the running executable; empty when the executable cannot be located.
std::filesystem::path BuiltInSkinsFolder();

// "skins" in $PURRKEY_VERIFY_SETTINGS_DIR when it is set and not empty, else in "Purrkey" in the local data
// folder; empty when neither is known.
std::filesystem::path CustomSkinsFolder();
