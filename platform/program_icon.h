#pragma once
// The pet's icon (resource 101) with every size drawn for its own pixel grid, so trays, menus and
// window lists pick a crisp one.
#include <QIcon>

QIcon ProgramIcon();
