/*
 * Switches start at login on and off by writing or deleting one desktop entry, and reads the state
 * back from that same file. Reading and changing both begin with AutostartEntryPath; when it is
 * empty, the state reads as off and a change fails. Switching on escapes the program path first,
 * then writes a temporary file and puts it in place of the entry.
 */
#include "platform/autostart_entry.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "platform/files.h"

namespace {

constexpr char kEntryName[] = "org.purrkey.Purrkey.desktop";

// An unset, empty or relative value gives an empty path, so the caller has one test before falling
// back to the next variable.
std::filesystem::path AbsoluteFolderFromVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  const std::filesystem::path folder(value);
  return folder.is_absolute() ? folder : std::filesystem::path();
}

std::string EntryText(const std::string& execArgument) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Purrkey\n"
         "Name[zh_CN]=猫咪桌宠\n"
         "Comment=Starts the desktop cat when you log in\n"
         "Comment[zh_CN]=登录桌面时启动猫咪桌宠\n"
         "Exec=" + execArgument + "\n"
         "Icon=org.purrkey.Purrkey\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// Desktop entries switch an autostart entry off with Hidden=true, GNOME with its own key.
bool SwitchedOffInside(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return true;
  }
  return false;
}

}  // namespace

std::filesystem::path AutostartEntryPath() {
  std::filesystem::path config = AbsoluteFolderFromVariable("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::filesystem::path home = AbsoluteFolderFromVariable("HOME");
    if (home.empty()) return {};
    config = home / ".config";
  }
  return config / "autostart" / kEntryName;
}

bool AutostartEnabled() {
  const std::filesystem::path entry = AutostartEntryPath();
  std::error_code error;
  if (entry.empty() || !std::filesystem::is_regular_file(entry, error)) return false;
  std::ifstream file(entry, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // Reading through rdbuf() leaves the flags of `file` alone, so good() tells whether the file
  // could be opened.
  return file.good() && !SwitchedOffInside(text.str());
}

HRESULT SetAutostart(bool enabled, const std::filesystem::path& program) {
  const std::filesystem::path entry = AutostartEntryPath();
  if (entry.empty()) return E_FAIL;
  if (!enabled) {
    if (::unlink(entry.c_str()) != 0 && errno != ENOENT) return HResultFromErrno();
    return S_OK;
  }
  if (program.empty()) return E_FAIL;
  // Escaped before the disk is touched: a path that cannot be written leaves the folder and the
  // existing entry as they were.
  const std::optional<std::string> exec = DesktopExecArgument(program.string());
  if (!exec) return E_INVALIDARG;
  std::error_code error;
  std::filesystem::create_directories(entry.parent_path(), error);
  if (error) return HResultFromErrno(error.value());
  std::filesystem::path temporary = entry;
  // Stays in the entry's folder, and without the .desktop ending a session does not take it for an
  // entry.
  temporary += ".tmp";
  if (const HRESULT hr = WriteFileDurably(temporary, EntryText(*exec)); Failed(hr)) return hr;
  const HRESULT hr = ReplaceFileDurably(temporary, entry);
  if (Failed(hr)) ::unlink(temporary.c_str());
  return hr;
}

std::optional<std::string> DesktopExecArgument(const std::string& program) {
  std::string quoted = "\"";
  for (const char c : program) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    switch (c) {
      // Inside quotes these four take a backslash; the value's own escaping then doubles every backslash.
      case '"': case '`': case '$': quoted += "\\\\"; quoted += c; break;
      // One backslash becomes four in the file: the value's unescaping leaves two, the quoting
      // leaves one.
      case '\\': quoted += "\\\\\\\\"; break;
      // A single % would begin a field code such as %f.
      case '%': quoted += "%%"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}
