/*
 * Asks whether to keep the current shape before a skin replaces it, and stores that shape as a
 * preset.
 */
#include "pet/windows/skin_dialog_prompt.h"

#include <QMessageBox>

#include "pet/skins/shape_presets.h"

PromptAnswer KeepShapePrompt::AskToKeepShape() {
  const QMessageBox::StandardButton answer = QMessageBox::question(
      owner_, QStringLiteral("切换前保存自定义造型？"),
      QStringLiteral("切换后会使用皮肤自带的造型。是否将当前造型保存为捏脸预设？"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
  switch (answer) {
    case QMessageBox::Yes: return PromptAnswer::kYes;
    case QMessageBox::No: return PromptAnswer::kNo;
    // Dismissing the box without a choice also counts as cancel.
    default: return PromptAnswer::kCancel;
  }
}

HRESULT KeepShapePrompt::AppendShapePreset(const Shape& shape) {
  if (presetFolder_.empty()) return E_FAIL;
  // The leading :: picks the free function; without it the method would hide that name.
  return ::AppendShapePreset(shape, presetFolder_);
}
