#pragma once
// "应用" of the skin dialog on the running pet: the skin switch, after the save-shape question
// asked over the dialog.
#include <filesystem>

#include "pet/skins/skin_switch.h"

class PetApp;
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

HRESULT SwitchPetSkinFromDialog(PetApp& app, const Skin& record, QWidget* owner);
