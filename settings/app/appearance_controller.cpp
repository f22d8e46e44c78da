/*
 * Reduces the three-way choice to a dark flag and applies the theme only when that flag changes.
 * The desktop is queried at most once; its change signal keeps the answer current, even while a
 * fixed choice ignores it.
 */
#include "settings/app/appearance_controller.h"

#include "platform/desktop_color_scheme.h"
#include "settings/app/theme.h"

AppearanceController::AppearanceController(QObject* parent)
    : QObject(parent), desktop_(new DesktopColorScheme(this)) {
  connect(desktop_, &DesktopColorScheme::Changed, this, [this](bool dark) {
    desktopDark_ = dark;
    desktopAsked_ = true;
    if (requested_ == Appearance::System) Apply(dark);
  });
}

void AppearanceController::Request(Appearance appearance) {
  requested_ = appearance;
  if (appearance == Appearance::System && !desktopAsked_) {
    desktopDark_ = desktop_->PrefersDark().value_or(false);
    desktopAsked_ = true;
  }
  Apply(appearance == Appearance::Dark || (appearance == Appearance::System && desktopDark_));
}

void AppearanceController::Change(Appearance appearance, const std::filesystem::path& dataFolder) {
  Request(appearance);
  WriteAppearance(dataFolder, appearance);
}

void AppearanceController::Apply(bool dark) {
  // dark_ starts out false, so without applied_ a first request for light would be taken as
  // already done.
  if (applied_ && dark == dark_) return;
  applied_ = true;
  dark_ = dark;
  ApplyApplicationTheme(dark);
  emit DarkChanged(dark);
}
