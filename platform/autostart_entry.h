#pragma once
// "Start at login": an XDG autostart entry for the pet in $XDG_CONFIG_HOME/autostart (else
// ~/.config/autostart). The entry file is the only record of the choice, so the menu always shows
// what the session will really do.
#include <filesystem>
#include <optional>
#include <string>

#include "pet/base/hresult.h"

// The entry's path; empty when neither $XDG_CONFIG_HOME nor $HOME gives an absolute folder.
std::filesystem::path AutostartEntryPath();

// True when the entry exists and is not hidden or switched off inside.
bool AutostartEnabled();

// Writes the entry (crash-safely: a complete new file or the old one) starting `program`, or removes
// it. Turning off an entry that does not exist succeeds.
HRESULT SetAutostart(bool enabled, const std::filesystem::path& program);

// `program` as one argument of a desktop entry's Exec key: quoted, with the characters the format
// reserves escaped; nothing when the path cannot be written there (a line break or a control character).
std::optional<std::string> DesktopExecArgument(const std::string& program);
