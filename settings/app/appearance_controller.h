#pragma once
// Applies the appearance choice to the whole program: follow the desktop (dark only when it says
// so, else light), light or dark; and remembers a changed choice in the data folder.
#include <QObject>
#include <filesystem>

#include "settings/app/appearance.h"

class DesktopColorScheme;

class AppearanceController : public QObject {
  Q_OBJECT

 public:
  explicit AppearanceController(QObject* parent = nullptr);

  // Applies `appearance` (or the desktop's preference for System).
  void Request(Appearance appearance);
  // Request, then write the choice to the data folder. Throws SettingsError when it cannot be
  // written; the look stays changed.
  void Change(Appearance appearance, const std::filesystem::path& dataFolder);

  Appearance requested() const { return requested_; }
  bool dark() const { return dark_; }

 signals:
  void DarkChanged(bool dark);

 private:
  void Apply(bool dark);

  Appearance requested_ = Appearance::System;
  bool dark_ = false;
  bool applied_ = false;
  DesktopColorScheme* desktop_;
  bool desktopDark_ = false;
  bool desktopAsked_ = false;
};
