#pragma once
// The pet's switches on the preferences page: they hold no state of their own, show what the pet
// last reported and send every change to the pet at once. Beside them: the button that opens the
// pet's resize editor and the switch that starts the pet at login.
#include <QWidget>
#include <array>
#include <vector>

#include "settings/preferences/pet_switch_table.h"
#include "settings/preferences/preferences_fit.h"

class QCheckBox;
class QPushButton;
class WindowContext;

class PetSwitches : public QWidget {
  Q_OBJECT

 public:
  explicit PetSwitches(WindowContext& window, QWidget* parent = nullptr);

  // Reads the pet's state word and shows it, without sending anything back.
  void Sync();
  // Shows whether the login entry exists right now.
  void ShowAutostart();
  // Row heights for the window's height.
  void Fit(const PreferencesFit& fit);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Toggled(std::size_t index, bool on);
  void ResizeClicked();
  void AutostartToggled(bool on);

  WindowContext& window_;
  std::array<QCheckBox*, kPetSwitchCount> switches_{};
  QPushButton* resize_ = nullptr;
  std::vector<QWidget*> rows_;  // the switches' rows
  QWidget* resizeRow_ = nullptr;
  QCheckBox* autostart_ = nullptr;
  bool syncing_ = false;
  bool synced_ = false;
};
