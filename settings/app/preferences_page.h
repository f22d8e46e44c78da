#pragma once
// The preferences panel: the window's appearance choice, a card for the pet's options and the
// About button.
#include <QWidget>

#include "settings/app/appearance.h"
#include "settings/preferences/preferences_fit.h"

class QPushButton;
class QRadioButton;
class QVBoxLayout;

class PreferencesPage : public QWidget {
  Q_OBJECT

 public:
  explicit PreferencesPage(QWidget* parent = nullptr);

  // Checks the option of `appearance` without reporting it as a change.
  void ShowAppearance(Appearance appearance);
  QPushButton* aboutButton() const { return about_; }
  // Where further sections of the page go.
  QVBoxLayout* sections() const { return sections_; }
  // The body of the pet's options card.
  QVBoxLayout* petOptions() const { return petOptions_; }
  // Section gaps and row heights for the window's height.
  void Fit(const PreferencesFit& fit);

 signals:
  void AppearanceChosen(Appearance appearance);
  void AboutClicked();

 private:
  QRadioButton* system_;
  QRadioButton* light_;
  QRadioButton* dark_;
  QPushButton* about_;
  QWidget* aboutRow_;
  QVBoxLayout* sections_;
  QVBoxLayout* petOptions_ = nullptr;
};
