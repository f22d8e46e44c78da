#pragma once
// The active skin: the start-up choice, the renderer's fall-back to the classic skin and the
// switch that keeps renderer, the skin choice in memory and "window.ini" in step.
#include <filesystem>
#include <optional>
#include <string>

#include "pet/base/hresult.h"
#include "pet/skins/skin.h"
#include "pet/skins/skin_choice.h"

// What a skin change touches around the skin model; the pet application implements it.
constexpr double kAwakeAfterSkinChange = 0.15;  // seconds

class SkinSwitchHost {
 public:
  virtual ~SkinSwitchHost() = default;
  // Uploads the skin's constants and maps; on failure the renderer keeps what it had.
  virtual HRESULT ApplySkinResources(const Skin& skin) = 0;
  // The first half of saving the preferences with the skin choice `next`: the temporary file, or
  // nothing on failure.
  virtual std::optional<std::filesystem::path> WritePreferencesTemp(const SkinChoice& next) = 0;
  // Replaces "window.ini" with the temporary file; false (temporary file gone) on failure.
  virtual bool CommitPreferencesTemp(const std::filesystem::path& temp) = 0;
  virtual void DiscardPreferencesTemp(const std::filesystem::path& temp) = 0;
  virtual void SetActiveShape(const Shape& shape) = 0;
  // The next frame is due at once and the loop stays awake briefly.
  // Frame due now, awake for kAwakeAfterSkinChange, so that the new skin shows at once.
  virtual void WakeAfterSkinChange() = 0;
};

// Lets the skin choice adopt the skin found for it at start-up; returns the shape to render.
// A preferred skin that is gone (classic found instead) leaves the choice untouched.
Shape AdoptSkin(SkinChoice& choice, const Skin& record);

// Applies the active skin to a new renderer, falling back to the classic skin with its default
// shape. Throws HResultError when the classic skin fails too. Preferences are not changed.
void ApplyStartupSkin(Skin& active, SkinSwitchHost& host);

// Switches to `record` with `shape` (or the record's own) and the personal id `picked`: either
// renderer, choice and file all show the new skin, or none does. E_FAIL when the file cannot be
// written or replaced; the renderer's HRESULT when it refuses the skin.
HRESULT SwitchSkin(SkinChoice& choice, Skin& active, const Skin& record, const std::optional<Shape>& shape,
                   const std::u16string& picked, SkinSwitchHost& host);

enum class PromptAnswer { kYes, kNo, kCancel };

// The question the skin dialog asks before a switch would discard the user's own shape.
class CustomShapePrompt {
 public:
  virtual ~CustomShapePrompt() = default;
  // "切换后会使用皮肤自带的造型。是否将当前造型保存为捏脸预设？"
  virtual PromptAnswer AskToKeepShape() = 0;
  virtual HRESULT AppendShapePreset(const Shape& shape) = 0;
};

// SwitchSkin from the pet's skin dialog: when the user is looking at a shape of their own on a
// built-in skin, asks first whether to keep it as a preset. E_ABORT when the user cancels.
HRESULT SwitchSkinFromDialog(SkinChoice& choice, Skin& active, const Skin& record, SkinSwitchHost& host,
                             CustomShapePrompt& prompt);
