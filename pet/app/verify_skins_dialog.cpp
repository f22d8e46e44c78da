/*
 * Drives a real skin dialog through its widgets and compares what they show with the dialog's own
 * skin set. Two callbacks given to the dialog record what it asks for: one renders previews and
 * stores each result by skin id, the other applies a skin to the pet's renderer. The selection
 * checks read those stored results to know what name, status and button state to expect. Applying
 * comes last, because a successful apply closes the dialog.
 */
#include "pet/app/verify_skins_dialog.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "pet/app/pet_app.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "pet/render/skin_resources.h"
#include "pet/windows/skin_dialog.h"
#include "pet/windows/skin_dialog_layout.h"

namespace {

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

// Appends to the report of the test it refers to, so that test must outlive it. One failed check
// leaves passed false for good.
class Checks {
 public:
  explicit Checks(SkinDialogSelfTest& test) : test_(test) {}
  void Expect(bool ok, const std::string& check, const std::string& detail = {}) {
    test_.report += (ok ? "PASS " : "FAIL ") + check + (ok || detail.empty() ? "" : ": " + detail) + "\n";
    test_.passed = test_.passed && ok;
  }

 private:
  SkinDialogSelfTest& test_;
};

// Widgets are found by object name, which is the control id in decimal. The result is null when no
// child has both that name and the requested type.
template <typename Widget>
Widget* Control(SkinDialog& dialog, int id) {
  return dialog.findChild<Widget*>(QString::number(id));
}

void CheckControls(SkinDialog& dialog, Checks& checks) {
  for (const SkinDialogControl& control : SkinDialogControls()) {
    QWidget* widget = Control<QWidget>(dialog, control.id);
    const std::string name = "control " + std::to_string(control.id);
    if (widget == nullptr) {
      checks.Expect(false, name, "missing");
      continue;
    }
    QString text;
    if (const auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
    // A control declared without text may show anything, but it still needs a non-empty geometry.
    const bool textShown = control.text[0] == '\0' || text == QString::fromUtf8(control.text);
    checks.Expect(textShown && !widget->geometry().isEmpty(), name, "text \"" + text.toStdString() + "\"");
  }
}

// The control shows exactly the stored preview pixels.
bool PreviewDrawn(QWidget& area, const PreviewImage& preview) {
  // RGB32 guarantees four bytes per pixel, which the cast to 32-bit rows below relies on.
  const QImage shot = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shot.width() != preview.width || shot.height() != preview.height) return false;
  for (int y = 0; y < preview.height; ++y) {
    // Qt keeps 0xFF in the top byte of RGB32, so it is masked off: 0xFF102030 on screen matches a
    // stored 0x102030.
    const auto* row = reinterpret_cast<const std::uint32_t*>(shot.constScanLine(y));
    for (int x = 0; x < preview.width; ++x)
      if ((row[x] & 0xFFFFFFu) != preview.pixels[static_cast<std::size_t>(y) * preview.width + x]) return false;
  }
  return true;
}

void CheckSelection(SkinDialog& dialog, int row, SkinDialogSelfTest& test, Checks& checks, const PreviewSink& sink) {
  Control<QListWidget>(dialog, kSkinDialogList)->setCurrentRow(row);
  // Lets events queued by the selection change run before the widgets are read.
  QApplication::processEvents();
  const Skin& skin = test.skins.skins[static_cast<std::size_t>(row)];
  const std::string name = "select " + QString::fromStdU16String(skin.id).toStdString();
  // The dialog's render callback fills this map, so a missing entry means the skin was never
  // rendered and counts as not previewed.
  const auto result = test.previewResults.find(skin.id);
  const bool previewed = result != test.previewResults.end() && Succeeded(result->second);
  if (previewed) sink(static_cast<std::size_t>(row), skin, dialog.preview());

  const QString status = Control<QLabel>(dialog, kSkinDialogStatus)->text();
  // A failed preview takes precedence over the notice about rejected files, and that notice names
  // only the first of them.
  const QString expectedStatus =
      !previewed ? QStringLiteral("预览失败，请检查皮肤 PNG 的格式与尺寸。")
      : test.skins.rejected.empty() ? QString()
                                    : QStringLiteral("已跳过无效皮肤：") + Text(test.skins.rejected.front());
  checks.Expect(dialog.selectedId() == skin.id, name + " id");
  checks.Expect(Control<QLabel>(dialog, kSkinDialogName)->text() == Text(skin.name) &&
                    Control<QLabel>(dialog, kSkinDialogDescription)->text() == Text(skin.description),
                name + " name and description");
  checks.Expect(Control<QPushButton>(dialog, kSkinDialogApply)->isEnabled() == previewed, name + " apply enabled");
  checks.Expect(status == expectedStatus, name + " status", status.toStdString());
  if (previewed)
    checks.Expect(PreviewDrawn(*Control<QWidget>(dialog, kSkinDialogPreview), dialog.preview()), name + " preview drawn");
}

// Another skin than the active one when one previews, else the active one again.
int RowToApply(const SkinDialogSelfTest& test, const std::u16string& activeId) {
  // Stays -1 when no skin previewed. With row 0 active and row 2 the only other skin that
  // previewed, the result is 2; had row 2 failed as well, it would be 0.
  int chosen = -1;
  for (std::size_t i = 0; i < test.skins.skins.size(); ++i) {
    const Skin& skin = test.skins.skins[i];
    const auto result = test.previewResults.find(skin.id);
    if (result == test.previewResults.end() || Failed(result->second)) continue;
    if (skin.id != activeId) return static_cast<int>(i);
    chosen = static_cast<int>(i);
  }
  return chosen;
}

}  // namespace

SkinDialogSelfTest RunSkinDialogSelfTest(PetApp& app, const SkinFolders& folders, const PreviewSink& sink) {
  SkinDialogSelfTest test;
  Checks checks(test);
  SkinPreviewRenderer renderer;
  std::u16string applied;
  // The callbacks hold references to the locals above. The dialog is declared after them and so is
  // destroyed first.
  SkinDialog dialog(
      folders, app.activeSkin.id,
      [&](const Skin& skin, int width, int height, PreviewImage& image) {
        const HRESULT hr = renderer.Render(skin, width, height, image);
        // Rendering a skin again overwrites its entry, so the latest result counts.
        test.previewResults[skin.id] = hr;
        return hr;
      },
      [&](const Skin& skin) {
        applied = skin.id;
        const HRESULT hr = app.pet->renderer->ApplySkinResources(SkinResourcesOf(skin));
        // The active skin changes only once the renderer has accepted the resources; a failed
        // apply leaves it as it was.
        if (Succeeded(hr)) app.activeSkin = skin;
        return hr;
      });
  dialog.show();
  QApplication::processEvents();
  // Must be filled before the checks below, which use list rows as indexes into it.
  test.skins = dialog.skins();

  CheckControls(dialog, checks);
  auto* list = Control<QListWidget>(dialog, kSkinDialogList);
  // Equal counts are required first, which keeps the index in the loop within the catalogue.
  bool listed = list->count() == static_cast<int>(test.skins.skins.size());
  for (int row = 0; listed && row < list->count(); ++row)
    listed = list->item(row)->text() == Text(test.skins.skins[static_cast<std::size_t>(row)].name);
  checks.Expect(listed, "list holds the catalogue's names in order");
  // Has to precede the selection loop, which moves the selection away from the opening row.
  checks.Expect(dialog.selectedId() == app.activeSkin.id, "the active skin is selected at opening");
  checks.Expect(Control<QPushButton>(dialog, kSkinDialogCustomFolder)->isEnabled() == !test.skins.customFolder.empty(),
                "custom folder button enabled exactly with a custom folder");

  for (int row = 0; row < list->count(); ++row) CheckSelection(dialog, row, test, checks, sink);

  const std::u16string before = app.activeSkin.id;
  const int row = RowToApply(test, before);
  checks.Expect(row >= 0, "some skin previews");
  if (row < 0) return test;
  const std::u16string wanted = test.skins.skins[static_cast<std::size_t>(row)].id;
  list->setCurrentRow(row);
  // Qt ignores click() on a disabled button, so this needs a row whose preview succeeded.
  Control<QPushButton>(dialog, kSkinDialogApply)->click();
  QApplication::processEvents();
  // Both are compared because activeSkin alone would already match when the active skin is applied
  // again; applied proves that the callback ran.
  checks.Expect(applied == wanted && app.activeSkin.id == wanted, "apply switches to the selected skin",
                QString::fromStdU16String(applied).toStdString());
  checks.Expect(!dialog.IsOpen(), "a successful apply closes the dialog");
  return test;
}
