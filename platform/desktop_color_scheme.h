#pragma once
// Whether the desktop prefers dark or light windows: the freedesktop appearance setting
// (org.freedesktop.appearance color-scheme) through the settings portal when one answers, else the
// lightness of the Qt platform theme's window colour.
enum class ColorScheme { kLight, kDark };

ColorScheme DesktopColorScheme();

// The portal's answer alone: 1 prefers dark, 2 prefers light, 0 no preference; nothing when no
// portal answers within a short wait.
enum class PortalColorScheme { kNoPreference, kDark, kLight };
bool ReadPortalColorScheme(PortalColorScheme& scheme);
