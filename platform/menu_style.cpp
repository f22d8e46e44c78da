/*
 * Chooses a light or dark colour set and writes it into a style sheet for a frameless, translucent
 * menu. StyleMenu takes the choice as a parameter, so a caller can ask DesktopPrefersDark first or
 * decide otherwise.
 */
#include "platform/menu_style.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QString>

#include "platform/desktop_color_scheme.h"

namespace {

// The cat's colours: navy outline, cream muzzle, blue-grey fur, the pink of the inner ear.
struct MenuColours {
  const char* background;
  const char* border;
  const char* text;
  const char* disabled;
  const char* highlight;
  const char* highlightText;
  const char* separator;
};

// Values follow the order of the fields above; both sets must keep to it.
constexpr MenuColours kLight{"#FFF8EC", "#C9CCD8", "#182030", "#9EA3B3", "#F2D2CC", "#182030", "#E3DCCF"};
constexpr MenuColours kDark{"#232836", "#3A4154", "#F3EBDC", "#7C8396", "#4A5572", "#FFF8EC", "#363D4F"};

}  // namespace

bool DesktopPrefersDark() {
  // A stated preference wins even when it is light; without one, a window colour under half
  // lightness counts as dark.
  if (const std::optional<bool> dark = DesktopColorScheme().PrefersDark()) return *dark;
  return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

QString MenuStyleSheet(bool dark) {
  const MenuColours& c = dark ? kDark : kLight;
  // The numbers follow the order of the arguments, not of appearance: %5 is the highlight though
  // it stands before %4.
  return QStringLiteral(
             "QMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 6px; color: %3; }"
             "QMenu::item { padding: 6px 24px 6px 28px; border-radius: 6px; background: transparent; }"
             "QMenu::item:selected { background: %5; color: %6; }"
             "QMenu::item:disabled { color: %4; }"
             "QMenu::separator { height: 1px; background: %7; margin: 5px 10px; }"
             "QMenu::indicator { width: 14px; height: 14px; left: 8px; }")
      .arg(QLatin1String(c.background), QLatin1String(c.border), QLatin1String(c.text), QLatin1String(c.disabled),
           QLatin1String(c.highlight), QLatin1String(c.highlightText), QLatin1String(c.separator));
}

void StyleMenu(QMenu& menu, bool dark) {
  // Changing window flags hides a visible widget, so style the menu before showing it. Without the
  // translucent background the corners outside the rounded border would be filled.
  menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  menu.setAttribute(Qt::WA_TranslucentBackground);
  menu.setStyleSheet(MenuStyleSheet(dark));
}
