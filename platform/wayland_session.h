#pragma once
// Wayland desktops run the pet through XWayland, where it cannot see keys typed into native Wayland
// windows. The user is told so once, not at every start.
#include <filesystem>

// True when the desktop session is a Wayland one.
bool IsWaylandSession();

// In a Wayland session, shows the notice (without waiting for it) unless `folder` already records that
// it was shown, and records it there. An empty folder cannot record it: the notice is shown each run.
void TellOnceAboutWaylandTyping(const std::filesystem::path& folder);
