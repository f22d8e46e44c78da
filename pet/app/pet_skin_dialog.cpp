/*
 * Opens, raises and closes the one skin dialog held in app.skinDialog. The dialog gets two
 * callbacks: one draws previews with a separate renderer, the other passes the chosen skin to the
 * skin switch, with a prompt owned by the dialog. The app object must outlive the dialog, because
 * the second callback keeps a pointer to it.
 */
#include "pet/app/pet_skin_dialog.h"

#include <QWindow>
#include <memory>

#include "pet/app/pet_app.h"
#include "pet/windows/skin_dialog.h"
#include "pet/windows/skin_dialog_layout.h"
#include "pet/windows/skin_dialog_prompt.h"
#include "platform/data_folders.h"
#include "platform/pet_window.h"
#include "platform/screen.h"

namespace {

void BringToFront(SkinDialog& dialog) {
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

// Owned by the pet window, left of it and centred on it, inside its monitor's work area.
void PlaceBesidePetWindow(SkinDialog& dialog, PetWindow& pet) {
  // Asking for winId() makes Qt create the native window; before that, windowHandle() could be
  // null.
  dialog.winId();
  dialog.windowHandle()->setTransientParent(&pet);
  const QRect petRect = pet.DeviceGeometry();
  const MonitorArea monitor = MonitorNearest(petRect);
  // The place is worked out in device pixels, the unit of the pet's rectangle, while move() takes
  // logical ones.
  const QRect dialogRect = LogicalToDevice(dialog.frameGeometry(), monitor.screen);
  const QPoint place = PlaceBesidePet(petRect, dialogRect.size(), monitor.workArea);
  dialog.move(DeviceToLogical(place, monitor.screen));
}

HRESULT SwitchSkinFromDialog(PetApp& app, const Skin& record, QWidget* owner) {
  KeepShapePrompt prompt(owner, app.preferences.filePath.parent_path());
  return SwitchSkinFromDialog(app.preferences, app.activeSkin, record, *app.skinHost, prompt);
}

}  // namespace

void OpenSkinDialog(PetApp& app) {
  if (app.skinDialog && app.skinDialog->IsOpen()) {
    BringToFront(*app.skinDialog);
    return;
  }
  auto previews = std::make_shared<SkinPreviewRenderer>();
  PetApp* target = &app;
  app.skinDialog.reset();
  // The apply callback reads target->skinDialog when it runs, since that pointer is not yet set
  // while the dialog is being constructed.
  app.skinDialog = std::make_unique<SkinDialog>(
      DefaultSkinFolders(), app.activeSkin.id,
      [previews](const Skin& skin, int width, int height, PreviewImage& image) {
        return previews->Render(skin, width, height, image);
      },
      [target](const Skin& skin) { return SwitchSkinFromDialog(*target, skin, target->skinDialog.get()); });
  if (app.window) PlaceBesidePetWindow(*app.skinDialog, *app.window);
  BringToFront(*app.skinDialog);
}

void CloseSkinDialog(PetApp& app) { app.skinDialog.reset(); }
