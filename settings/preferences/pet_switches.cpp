/*
 * Builds the column of switches and the resize button, and links them to the pet and the login
 * entry. Sync copies the pet's state word into the switches; a click travels the other way through
 * Toggled, which sends the command and calls Sync again if it was not accepted. Setting a checkbox
 * in code emits the same signal as a click, so syncing_ keeps the two directions apart. The
 * autostart switch works alike against the login entry, with its signals blocked while it is being
 * set.
 */
#include "settings/preferences/pet_switches.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/autostart_entry.h"
#include "platform/control_frame.h"
#include "settings/app/window_context.h"
#include "settings/library/settings_error.h"
#include "settings/link/pet_connection.h"
#include "settings/preview/skin_catalog.h"

namespace {

QCheckBox* Switch(const QString& label, const QString& objectName) {
  auto* box = new QCheckBox(label);
  box->setObjectName(objectName);
  box->setAccessibleName(label);
  // Stays disabled until Sync or ShowAutostart has a real value to show.
  box->setEnabled(false);
  return box;
}

// One row of the options list: its control centred in a row whose height follows the window.
QFrame* SettingRow(QWidget* control, bool last = false) {
  // Needs no parent here: the layout makes the control a child of the row, and adding the row to
  // the column hands it to PetSwitches.
  auto* row = new QFrame;
  row->setObjectName(QStringLiteral("SettingRow"));
  row->setProperty("last", last);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

}  // namespace

PetSwitches::PetSwitches(WindowContext& window, QWidget* parent) : QWidget(parent), window_(window) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (std::size_t i = 0; i < kPetSwitchCount; ++i) {
    const PetSwitchRow& row = PetSwitchRows()[i];
    switches_[i] = Switch(QString::fromUtf8(row.label), PetSwitchObjectName(row));
    // The index is captured by value because the lambda outlives the loop.
    connect(switches_[i], &QCheckBox::toggled, this, [this, i](bool on) { Toggled(i, on); });
    rows_.push_back(SettingRow(switches_[i]));
    column->addWidget(rows_.back());
  }

  autostart_ = Switch(QStringLiteral("登录时启动"), QStringLiteral("AutostartOption"));
  autostart_->setToolTip(QStringLiteral("登录桌面时自动启动桌宠。这是新增的选项。"));
  connect(autostart_, &QCheckBox::toggled, this, &PetSwitches::AutostartToggled);
  rows_.push_back(SettingRow(autostart_));
  column->addWidget(rows_.back());

  resize_ = new QPushButton(QStringLiteral("调整桌宠大小…"));
  resize_->setObjectName(QStringLiteral("ResizeButton"));
  resize_->setAccessibleName(resize_->text());
  connect(resize_, &QPushButton::clicked, this, &PetSwitches::ResizeClicked);
  resizeRow_ = SettingRow(resize_, true);
  column->addWidget(resizeRow_);
  // Applies the default heights, 74 for the switch rows and 85 for the resize row, until a caller
  // passes others.
  Fit(PreferencesFit{});
}

void PetSwitches::Fit(const PreferencesFit& fit) {
  for (QWidget* row : rows_) row->setMinimumHeight(fit.rowHeight);
  resizeRow_->setMinimumHeight(fit.tallRowHeight);
}

void PetSwitches::Sync() {
  const std::uint32_t state = window_.pet().State();
  const std::array<PetSwitchLook, kPetSwitchCount> looks = PetSwitchLooks(state);
  // Must be set before the switches change; otherwise each one that flips would send its command
  // back to the pet.
  syncing_ = true;
  for (std::size_t i = 0; i < kPetSwitchCount; ++i) {
    switches_[i]->setEnabled(looks[i].enabled);
    switches_[i]->setChecked(looks[i].on);
  }
  syncing_ = false;
  // The first time the pet's state is in, the keyboard starts on the first switch.
  if (!synced_ && isVisible() && switches_[0]->isEnabled()) switches_[0]->setFocus();
  // Set whether or not the focus moved, so a later Sync never pulls the keyboard away from where
  // the user is.
  synced_ = true;
}

void PetSwitches::Toggled(std::size_t index, bool on) {
  if (syncing_) return;
  const bool accepted = window_.pet().Apply(window_.windowId(), PetSwitchRows()[index].option,
                                            on ? QStringLiteral("1") : QStringLiteral("0"));
  if (!accepted) {
    window_.Warn(QStringLiteral("设置未应用"), QStringLiteral("请检查桌宠是否仍在运行。"));
    // The box has already flipped when toggled fires, so the pet's state is read again to put it
    // right. If the pet does not answer, State gives 0 and all four switches go off and disabled.
    Sync();
    return;
  }
  if (index == kFollowKeyboardSwitch) {
    // Applies the same rule as PetSwitchLooks without another request to the pet. Only the enabled
    // state of key ink changes; its check mark stays as it was.
    const PetSwitchLook follow{switches_[index]->isEnabled(), on};
    switches_[kKeyInkSwitch]->setEnabled(KeyInkEnabled(follow));
  }
}

void PetSwitches::ResizeClicked() {
  if (!window_.pet().Apply(window_.windowId(), control_command::kOpenResizeEditor, QStringLiteral("1"))) {
    window_.Warn(QStringLiteral("无法调整大小"), QStringLiteral("请先显示桌宠，再试一次。"));
    return;
  }
  // Out of the way, so the pet and the editing frame around it can be seen.
  window_.window()->showMinimized();
}

void PetSwitches::ShowAutostart() {
  // Without the blocker, setChecked would run AutostartToggled, which writes the login entry and
  // calls back into this method.
  const QSignalBlocker quiet(autostart_);
  autostart_->setEnabled(!AutostartEntryPath().empty());
  autostart_->setChecked(AutostartEnabled());
}

void PetSwitches::AutostartToggled(bool on) {
  const HRESULT result = SetAutostart(on, SkinCatalog::DefaultPetProgram().toStdString());
  if (result < 0) window_.Warn(QStringLiteral("无法更改登录时启动"), SystemErrorMessage(result));
  // Read back after success and failure alike, so the switch shows the entry as it is and not as
  // it was asked for.
  ShowAutostart();
}

void PetSwitches::showEvent(QShowEvent* event) {
  // The entry can change while the page is hidden, so it is read again on each show.
  QWidget::showEvent(event);
  ShowAutostart();
}
