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

// The name box of the save dialog: its header turns into the error when a name is refused.
struct NameBox {
  QWidget* widget;
  QLabel* header;
  QLineEdit* text;
};

NameBox MakeNameBox(const QString& name) {
  auto* widget = new QWidget;
  auto* column = new QVBoxLayout(widget);
  column->setContentsMargins(0, 0, 0, 0);
  auto* header = new QLabel(QStringLiteral("皮肤名称"));
  auto* text = new QLineEdit(name);
  text->setObjectName(QStringLiteral("SkinTitle"));
  text->setAccessibleName(QStringLiteral("皮肤名称"));
  column->addWidget(header);
  column->addWidget(text);
  QTimer::singleShot(0, text, [text] {
    text->setFocus();
    text->selectAll();
  });
  return {widget, header, text};
}

}  // namespace

bool SkinFlows::SaveSkin() {
  const SkinCardPtr card = gallery_.selection();
  const SkinCollection* current = gallery_.library();
  if (!card || !current || !editor_.edit().isOpen() || context_.dialogOpen() || context_.closing()) return false;
  const QStringList builtIns = gallery_.BuiltInNames();
  const Shape shape = editor_.edit().current();

  QString name = card->personal() ? card->name : current->SuggestedName(card->name, builtIns);
  std::optional<SkinCollection> copy;
  QString id;
  QString refusal;
  // The dialog comes back with the refusal as the box's header until a name is taken.
  while (!copy) {
    ModalDialog dialog(context_.window(), QStringLiteral("保存皮肤"), QStringLiteral("保存并应用"));
    NameBox box = MakeNameBox(name);
    if (!refusal.isEmpty()) box.header->setText(refusal);
    dialog.SetContent(box.widget);
    if (context_.Ask(dialog) != DialogResult::Primary) return false;
    name = box.text->text();
    SkinCollection attempt = *current;
    try {
      if (card->personal()) {
        id = card->id;
        attempt.Rename(id, name, builtIns);
        attempt.SetShape(id, shape);
      } else {
        id = attempt.Add(name, card->baseId, shape, builtIns);
      }
      copy = std::move(attempt);
    } catch (const SettingsError& error) {
      refusal = error.message();
    }
  }
  if (context_.closing() || gallery_.selection() != card || gallery_.library() != current) return false;
  try {
    PetSkinTarget pet(context_.pet(), context_.windowId());
    CommitSkin(pet, *copy, true, id, card->baseId, shape);
  } catch (const SettingsError& error) {
    context_.Warn(QStringLiteral("皮肤未保存"), error.message());
    return false;
  }
  const QString saved = SkinCollection::CleanName(name);
  gallery_.AdoptLibrary(std::move(*copy), id);
  context_.DismissWarning();
  context_.Confirm(QStringLiteral("已保存并应用「") + saved + QStringLiteral("」"));
  return true;
}

bool SkinFlows::ConfirmLeave() {
  if (context_.dialogOpen() || context_.closing()) return false;
  const SkinCardPtr card = gallery_.selection();
  if (!card || !editor_.edit().dirty()) return true;
  ModalDialog dialog(context_.window(), QStringLiteral("保存对「") + card->name + QStringLiteral("」的调整？"),
                     QStringLiteral("保存皮肤并应用"), QStringLiteral("继续编辑"));
  dialog.SetText(card->personal() ? QStringLiteral("保存后将更新这款自定义皮肤并应用到桌宠。")
                                  : QStringLiteral("保存后将创建一款自定义皮肤并应用到桌宠，原皮肤保持不变。"));
  dialog.AddSecondary(QStringLiteral("放弃更改"));
  switch (context_.Ask(dialog)) {
    case DialogResult::Primary: return SaveSkin();
    case DialogResult::Secondary:
      editor_.Reopen();
      return true;
    default: return false;
  }
}
