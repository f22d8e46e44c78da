#pragma once
// The pet's own look for its menus: rounded, in the cat's colours, light or dark as the desktop prefers.
#include "platform/desktop_color_scheme.h"

class QMenu;
class QString;

// Makes `menu` frameless and translucent with rounded corners and the palette of `scheme`.
void StyleMenu(QMenu& menu, ColorScheme scheme);

// The style sheet alone, for tests and for other popups of the pet.
QString MenuStyleSheet(ColorScheme scheme);
