/*
 * Adopts, applies and switches the active skin through the host. A switch writes the preferences
 * to a temporary file, applies the skin to the renderer and then commits the file, so each failure
 * can still be undone by the steps after it. The caller's choice is assigned only once the commit
 * has succeeded.
 */
#include "pet/skins/skin_switch.h"

Shape AdoptSkin(SkinChoice& choice, const Skin& record) {
  if (record.id == kClassicSkinId && choice.skin != kClassicSkinId) return record.shape;
  choice.skin = record.id;
  if (!choice.custom) choice.shape = record.shape;
  // A stored shape equal to the skin's own stops counting as custom, unless a personal id is
  // picked.
  choice.custom = !choice.picked.empty() || choice.shape != record.shape;
  return choice.shape;
}

void ApplyStartupSkin(Skin& active, SkinSwitchHost& host) {
  if (Succeeded(host.ApplySkinResources(active))) return;
  // Throws before active is changed.
  ThrowIfFailed(host.ApplySkinResources(ClassicSkin()));
  active = ClassicSkin();
  host.SetActiveShape(ClassicSkin().shape);
}

namespace {

// Back to the skin that was active before a failed switch, or to the classic skin when even
// that one no longer applies.
void RestoreSkin(Skin& active, const Skin& kept, SkinSwitchHost& host) {
  if (Succeeded(host.ApplySkinResources(kept))) {
    active = kept;
  } else if (Succeeded(host.ApplySkinResources(ClassicSkin()))) {
    active = ClassicSkin();
    host.SetActiveShape(ClassicSkin().shape);
  } else {
    // Neither skin applies, so active at least names the skin that the unchanged choice was made
    // with.
    active = kept;
  }
}

}  // namespace

HRESULT SwitchSkin(SkinChoice& choice, Skin& active, const Skin& record, const std::optional<Shape>& shape,
                   const std::u16string& picked, SkinSwitchHost& host) {
  SkinChoice next = choice;
  next.skin = record.id;
  next.picked = picked;
  next.shape = shape.value_or(record.shape);
  next.custom = !picked.empty() || next.shape != record.shape;

  const std::optional<std::filesystem::path> temp = host.WritePreferencesTemp(next);
  if (!temp) return E_FAIL;

  // A copy, because active is overwritten before the commit, which can still fail.
  const Skin kept = active;
  if (const HRESULT hr = host.ApplySkinResources(record); Failed(hr)) {
    host.DiscardPreferencesTemp(*temp);
    return hr;
  }
  active = record;

  if (!host.CommitPreferencesTemp(*temp)) {
    RestoreSkin(active, kept, host);
    host.WakeAfterSkinChange();
    return E_FAIL;
  }
  choice = next;
  host.SetActiveShape(next.shape);
  host.WakeAfterSkinChange();
  return S_OK;
}

HRESULT SwitchSkinFromDialog(SkinChoice& choice, Skin& active, const Skin& record, SkinSwitchHost& host,
                             CustomShapePrompt& prompt) {
  // The ids differ when the classic skin stands in for a missing one; the stored shape is then not
  // the one on screen, so there is nothing to ask.
  if (choice.custom && choice.picked.empty() && active.id == choice.skin) {
    switch (prompt.AskToKeepShape()) {
      case PromptAnswer::kYes:
        // Stops before the switch, so a shape that could not be saved is not lost.
        if (Failed(prompt.AppendShapePreset(choice.shape))) return E_FAIL;
        break;
      case PromptAnswer::kNo:
        break;
      case PromptAnswer::kCancel:
        return E_ABORT;
    }
  }
  return SwitchSkin(choice, active, record, std::nullopt, {}, host);
}
