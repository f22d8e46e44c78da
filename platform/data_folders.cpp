/*
 * Works out the skin folders from environment variables and the location of the running
 * executable. An empty path stands for "not known" and is passed on instead of being joined with a
 * subfolder, which would yield a relative path. Nothing here creates a folder or checks that it
 * exists.
 */
#include "platform/data_folders.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

constexpr std::size_t kMaxFolderVariable = 32767;

// An unset, empty or overlong value gives an empty path alike.
std::filesystem::path FolderFromVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || std::strlen(value) > kMaxFolderVariable) return {};
  return value;
}

}  // namespace

std::filesystem::path LocalDataFolder() {
  const std::filesystem::path xdg = FolderFromVariable("XDG_DATA_HOME");
  // An empty path is not absolute either, so unset and relative values both fall through to HOME.
  if (xdg.is_absolute()) return xdg;
  const std::filesystem::path home = FolderFromVariable("HOME");
  if (!home.is_absolute()) return {};
  return home / ".local" / "share";
}

std::filesystem::path ExecutablePath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable;
}

std::filesystem::path ExecutableFolder() { return ExecutablePath().parent_path(); }

std::filesystem::path BuiltInSkinsFolder() {
  const std::filesystem::path folder = ExecutableFolder();
  return folder.empty() ? std::filesystem::path() : folder / "skins";
}

std::filesystem::path CustomSkinsFolder() {
  const std::filesystem::path verify = FolderFromVariable("PURRKEY_VERIFY_SETTINGS_DIR");
  // Takes precedence over the data folder, and may be relative.
  if (!verify.empty()) return verify / "skins";
  const std::filesystem::path data = LocalDataFolder();
  return data.empty() ? std::filesystem::path() : data / "Purrkey" / "skins";
}

SkinFolders DefaultSkinFolders() { return {BuiltInSkinsFolder(), CustomSkinsFolder()}; }
