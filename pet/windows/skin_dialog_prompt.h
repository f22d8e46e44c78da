#pragma once
// The skin dialog's question before "应用" would discard the user's own shape, asked with a
// message box over the dialog.
#include <filesystem>

#include "pet/skins/skin_switch.h"

class QWidget;

// Asks with a message box owned by `owner`; presets go beside the preference file.
class KeepShapePrompt final : public CustomShapePrompt {
 public:
  KeepShapePrompt(QWidget* owner, std::filesystem::path presetFolder)
      : owner_(owner), presetFolder_(std::move(presetFolder)) {}
  PromptAnswer AskToKeepShape() override;
  // E_FAIL without a preference folder to keep it in.
  HRESULT AppendShapePreset(const Shape& shape) override;

 private:
  QWidget* owner_;
  std::filesystem::path presetFolder_;
};
