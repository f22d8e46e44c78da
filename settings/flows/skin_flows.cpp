/*
 * Runs the user's actions on the selected skin: each flow checks that it may start, asks in a
 * dialog where needed, prepares a changed copy of the library and hands it to Commit. Commit lets
 * CommitSkin deal with pet and file, and only then tells the gallery, so an error thrown on the
 * way leaves the page's library and marks as they were. Asking lets other events run, so the save
 * and remove flows compare selection and library with what they started from before they go on.
 * After a library change the flow has to call ShowSkin, because the personal cards were built
 * anew.
 */
#include "settings/flows/skin_flows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/app/modal_dialog.h"
#include "settings/app/window_context.h"
#include "settings/editor/shape_editor_page.h"
#include "settings/flows/pet_skin_target.h"
#include "settings/flows/skin_commit.h"
#include "settings/gallery/gallery_page.h"
#include "settings/library/settings_error.h"
#include "settings/library/skin_collection.h"

namespace {

const QString kNameHeader = QStringLiteral("皮肤名称");

// The name box of the save dialog: its header turns into the reason when a name is refused.
struct NameBox {
  QWidget* widget;
  QLabel* header;
  QLineEdit* text;
};

NameBox MakeNameBox(const QString& name) {
  auto* widget = new QWidget;
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(0, 0, 0, 0);
  auto* header = new QLabel(kNameHeader);
  header->setObjectName(QStringLiteral("SkinTitleHeader"));
  auto* text = new QLineEdit(name);
  text->setObjectName(QStringLiteral("SkinTitle"));
  text->setAccessibleName(kNameHeader);
  column->addWidget(header);
  column->addWidget(text);
  // The zero timer waits for the event loop, so focus and selection are set after the caller has
  // placed the box in its dialog. With `text` as context the call is dropped if the box is gone by
  // then.
  QTimer::singleShot(0, text, [text] {
    text->setFocus();
    text->selectAll();
  });
  return {widget, header, text};
}

QString Quoted(const QString& name) { return QStringLiteral("「") + name + QStringLiteral("」"); }

}  // namespace

// Without `changed` the current library is copied, so it must not be null then; Apply checks that
// beforehand.
void SkinFlows::Commit(std::optional<SkinCollection> changed, const std::optional<QString>& id, const QString& baseId,
                       const Shape& shape) {
  PetSkinTarget pet(context_.pet(), context_.windowId());
  SkinCollection library = changed ? std::move(*changed) : *gallery_.library();
  // Moving the value out of `changed` leaves the optional engaged, so has_value() here and the
  // test before AdoptLibrary still tell whether a library was given. A throw from this call skips
  // the gallery updates below.
  CommitSkin(pet, library, changed.has_value(), id, baseId, shape);
  if (id) gallery_.MarkApplied(*id);
  if (changed) gallery_.AdoptLibrary(std::move(library));
  context_.DismissWarning();
}

void SkinFlows::Apply() {
  const SkinCardPtr card = gallery_.selection();
  if (!card || !gallery_.library() || gallery_.reloading() || context_.dialogOpen() || context_.closing()) return;
  // Unsaved values take the save flow, which applies the skin and shows its own messages, so
  // nothing is confirmed here.
  if (editor_.edit().dirty()) {
    SaveSkin(false);
    return;
  }
  try {
    Commit(std::nullopt, card->id, card->baseId, card->shape);
  } catch (const SettingsError& error) {
    context_.Warn(QStringLiteral("换肤未成功"), error.message());
    return;
  }
  context_.Confirm(QStringLiteral("已应用") + Quoted(card->name));
}

bool SkinFlows::SaveSkin(bool rename) {
  const SkinCardPtr card = gallery_.selection();
  const SkinCollection* current = gallery_.library();
  if (!card || !current || !editor_.edit().isOpen() || context_.dialogOpen() || context_.closing()) return false;
  // A rename does not store the editor's values, so it is refused while there are any, and for
  // built-in skins, whose names are not in the library.
  if (rename && (!card->personal() || editor_.edit().dirty())) return false;
  const QStringList builtIns = gallery_.BuiltInNames();
  const Shape shape = editor_.edit().current();

  ModalDialog dialog(context_.window(), rename ? QStringLiteral("重命名皮肤") : QStringLiteral("保存皮肤"),
                     rename ? QStringLiteral("重命名") : QStringLiteral("保存并应用"));
  NameBox box = MakeNameBox(card->personal() ? card->name : current->SuggestedName(card->name, builtIns));
  dialog.SetContent(box.widget);
  std::optional<SkinCollection> copy;
  QString id;
  // The dialog stays open, with the reason as the box's header, until a name is taken.
  dialog.CheckPrimary([&] {
    // Each try starts from a fresh copy, so a refused name leaves no half-made change behind for
    // the next one, and the gallery's library stays untouched.
    SkinCollection attempt = *current;
    try {
      if (card->personal()) {
        id = card->id;
        // Saving over a personal skin goes through Rename as well, since the user may have edited
        // the name in the same dialog; the id stays the same.
        attempt.Rename(id, box.text->text(), builtIns);
        if (!rename) attempt.SetShape(id, shape);
      } else {
        id = attempt.Add(box.text->text(), card->baseId, shape, builtIns);
      }
    } catch (const SettingsError& error) {
      box.header->setText(error.message());
      box.text->setFocus();
      return false;
    }
    copy = std::move(attempt);
    return true;
  });
  if (context_.Ask(dialog) != DialogResult::Primary || !copy) return false;
  // Other events ran while the dialog was open. The same card and library pointers prove that
  // `copy` still derives from what the page shows.
  if (context_.closing() || gallery_.selection() != card || gallery_.library() != current) return false;
  try {
    // A rename passes no id, so the pet is left alone and only the library is written.
    Commit(std::move(copy), rename ? std::nullopt : std::optional<QString>(id), card->baseId, shape);
  } catch (const SettingsError& error) {
    context_.Warn(QStringLiteral("皮肤未保存"), error.message());
    return false;
  }
  gallery_.ShowSkin(id, GalleryView::Personal);
  // No card is selected when the id has no card in the rebuilt list; the typed name in its cleaned
  // form then serves for the message.
  const QString name = gallery_.selection() ? gallery_.selection()->name : SkinCollection::CleanName(box.text->text());
  context_.Confirm((rename ? QStringLiteral("已重命名为") : QStringLiteral("已保存并应用")) + Quoted(name));
  return true;
}

void SkinFlows::Remove() {
  const SkinCardPtr card = gallery_.selection();
  const SkinCollection* current = gallery_.library();
  if (!card || !current || !(card->personal() || card->edited()) || editor_.edit().dirty() || context_.dialogOpen() ||
      context_.closing())
    return;
  const bool personal = card->personal();
  ModalDialog dialog(context_.window(), personal ? QStringLiteral("删除自定义皮肤？") : QStringLiteral("重置造型？"),
                     personal ? QStringLiteral("删除") : QStringLiteral("重置"));
  dialog.SetText(personal ? QStringLiteral("删除") + Quoted(card->name) + QStringLiteral("后无法恢复。原花色和其他副本将保留。")
                          : Quoted(card->name) + QStringLiteral("会恢复到这款皮肤自带的造型。"));
  dialog.MakeCloseDefault();
  if (context_.Ask(dialog) != DialogResult::Primary) return;
  if (context_.closing() || gallery_.selection() != card || gallery_.library() != current) return;
  try {
    SkinCollection copy = *current;
    if (personal) {
      copy.Delete(card->id);
    } else {
      SkinCollection::CheckBase(card->id);
      copy.RemoveShape(card->id);
    }
    // Resolved on the copy after the removal, with the same call BuildCards uses for the base
    // card, so the pet gets the shape that card will show.
    const Shape shape = copy.Resolve(card->baseId, card->ownShape);
    // Taking away the skin the pet shows puts the pet on what is left: the base skin.
    const bool active = card->id == gallery_.activeSkin();
    // For a built-in card the base id is its own id, so a reset sends the same skin again with the
    // remaining shape. If the pet shows another skin, only the file changes.
    Commit(std::move(copy), active ? std::optional<QString>(card->baseId) : std::nullopt, card->baseId, shape);
  } catch (const SettingsError& error) {
    context_.Warn(QStringLiteral("操作未完成"), error.message());
    return;
  }
  // A deleted skin's tile is gone, so the view moves to the built-in skins, where its base is; a
  // reset keeps the view.
  gallery_.ShowSkin(card->baseId, personal ? std::optional<GalleryView>(GalleryView::BuiltIn) : std::nullopt);
  if (!personal || !gallery_.favorites().contains(card->id)) return;
  try {
    // The deletion is already written at this point, so a failure here gets its own warning and
    // undoes nothing. `card` is still valid because this method shares its ownership.
    gallery_.ForgetFavorite(card->id);
  } catch (const SettingsError& error) {
    context_.Warn(QStringLiteral("已删除副本，收藏清单未更新"), error.message());
  }
}

bool SkinFlows::ConfirmLeave() {
  if (context_.dialogOpen() || context_.closing()) return false;
  const SkinCardPtr card = gallery_.selection();
  if (!card || !editor_.edit().dirty()) return true;
  ModalDialog dialog(context_.window(), QStringLiteral("保存对") + Quoted(card->name) + QStringLiteral("的调整？"),
                     QStringLiteral("保存皮肤并应用"), QStringLiteral("继续编辑"));
  dialog.SetText(card->personal() ? QStringLiteral("保存后将更新这款自定义皮肤并应用到桌宠。")
                                  : QStringLiteral("保存后将创建一款自定义皮肤并应用到桌宠，原皮肤保持不变。"));
  dialog.AddSecondary(QStringLiteral("放弃更改"));
  switch (context_.Ask(dialog)) {
    // Leaving depends on the save: if the name dialog is cancelled or the pet refuses, SaveSkin
    // gives false and the user stays with the unsaved values.
    case DialogResult::Primary: return SaveSkin(false);
    case DialogResult::Secondary:
      editor_.Reopen();
      return true;
    default: return false;
  }
}
