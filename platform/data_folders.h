#pragma once
// Where the pet finds its per-user data and its skins.
#include <filesystem>

#include "pet/skins/skin_set.h"

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; empty when neither is known.
std::filesystem::path LocalDataFolder();

// The running executable, with links resolved; empty when it cannot be located.
std::filesystem::path ExecutablePath();

// The folder of the running executable; empty when it cannot be located.
std::filesystem::path ExecutableFolder();

// "skins" beside the running executable; empty when the executable cannot be located.
std::filesystem::path BuiltInSkinsFolder();

// "skins" in $PURRKEY_VERIFY_SETTINGS_DIR when it is set and not empty, else in "Purrkey" in the local data
// folder; empty when neither is known.
std::filesystem::path CustomSkinsFolder();

// The built-in folder beside the executable and the per-user custom folder.
SkinFolders DefaultSkinFolders();
