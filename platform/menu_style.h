#pragma once
// The pet's own look for its menus: rounded, in the cat's colours, light or dark as the desktop prefers.
class QMenu;
class QString;

// The desktop's preference: the settings portal's colour scheme when a portal answers, else the
// lightness of the Qt platform theme's window colour.
bool DesktopPrefersDark();

// Makes `menu` frameless and translucent with rounded corners in the dark or the light palette.
void StyleMenu(QMenu& menu, bool dark);

// The style sheet alone.
QString MenuStyleSheet(bool dark);
