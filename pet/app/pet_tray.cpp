/*
 * Shows the tray icon and runs the pet's menu. ShowPetMenu builds the items from the current
 * state, RunMenu blocks until the user picks one or dismisses the menu, and RunMenuCommand carries
 * out the returned id. The ids travel through Qt as action data, so the command does not depend on
 * an item's position or text.
 */
#include "pet/app/pet_tray.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>

#include "pet/app/pet_app.h"
#include "pet/app/pet_events.h"
#include "pet/app/pet_menu.h"
#include "pet/app/pet_resize_editor.h"
#include "pet/app/settings_launch.h"
#include "pet/app/window_placement.h"
#include "platform/autostart_entry.h"
#include "platform/data_folders.h"
#include "platform/menu_style.h"
#include "platform/program_icon.h"
#include "platform/tray.h"

namespace {

constexpr char kTrayTip[] = "Purrkey · 猫咪桌宠";

// The entry is the only record of the choice; a failure to change it is said, never silently dropped.
void ToggleStartAtLogin() {
  // The entry is asked again here, so the toggle goes by its state now and not by the tick drawn
  // when the menu opened.
  const bool enable = !AutostartEnabled();
  const HRESULT hr = SetAutostart(enable, ExecutablePath());
  if (Succeeded(hr)) return;
  QMessageBox::warning(nullptr, QStringLiteral("Purrkey"),
                       QString::fromUtf8(enable ? "无法开启登录时启动。\n" : "无法关闭登录时启动。\n") +
                           QString::fromStdString(FormatFailureMessage(hr)));
}

int RunMenu(const std::vector<PetMenuItem>& items) {
  QMenu menu;
  for (const PetMenuItem& item : items) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
    // Qt ignores setChecked(true) on an action that is not checkable, so this comes first;
    // unticked items stay plain entries.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setEnabled(!item.greyed);
    action->setToolTip(QString::fromStdString(item.tip));
  }
  // QMenu does not show the tips of its actions unless told to.
  menu.setToolTipsVisible(true);
  StyleMenu(menu, DesktopPrefersDark());
  const QAction* chosen = menu.exec(QCursor::pos());
  // The menu owns its actions, so the id is copied out before the menu is destroyed on return.
  return chosen != nullptr ? chosen->data().toInt() : kMenuDismissed;
}

void RunMenuCommand(PetApp& app, int id) {
  switch (id) {
    // Reads app.visible after the menu has closed, so a change made while it was open counts.
    case kMenuShowPet: ShowPet(app, !app.visible); break;
    case kMenuTopmost:
      app.preferences.top = !app.preferences.top;
      ApplyZOrder(app, false);
      // A failed save keeps the new value in memory; the pet shows nothing.
      static_cast<void>(SavePreferences(app.preferences, CurrentWindowOrigin(app)));
      break;
    case kMenuStartAtLogin: ToggleStartAtLogin(); break;
    case kMenuSkinLibrary: OpenSettings(app, kSettingsPageSkins); break;
    case kMenuShapeEditor: OpenSettings(app, kSettingsPageShape); break;
    case kMenuSettings: OpenSettings(app, kSettingsPagePreferences); break;
    case kMenuResize: OpenResizeEditor(app); break;
    case kMenuQuit: PostPetEvent(app, PetEvent::Of(PetEventType::kClose)); break;
    default: break;  // dismissed
  }
}

}  // namespace

void AddTrayIcon(PetApp& app) {
  app.tray = std::make_unique<TrayIcon>(ProgramIcon(), QString::fromUtf8(kTrayTip),
                                        PetEventsTo(app));
}

void ShowPetMenu(PetApp& app) {
  RunMenuCommand(app, RunMenu(BuildPetMenu(app.visible, app.preferences.top, AutostartEnabled(), app.paused())));
}
