/*
 * Chooses the active skin at start-up and gives later skin switches their way to the renderer, the
 * preference file and the frame loop. Both choosers load the catalogue afresh and set
 * app.activeSkin; ApplyActiveSkin then needs app.skinHost to exist, and the host needs app.pet.
 * The host can write a temporary preference file first and commit or discard it as a separate
 * step.
 */
#include "pet/app/pet_skin.h"

#include <system_error>

#include "pet/app/pet_app.h"
#include "pet/app/window_placement.h"
#include "pet/base/hresult.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "pet/render/skin_resources.h"
#include "pet/skins/skin_set.h"
#include "platform/data_folders.h"
#include "platform/xml_document_reader.h"

namespace {

class PetSkinSwitchHost : public SkinSwitchHost {
 public:
  explicit PetSkinSwitchHost(PetApp& app) : app_(app) {}

  HRESULT ApplySkinResources(const Skin& skin) override {
    return app_.pet->renderer->ApplySkinResources(SkinResourcesOf(skin));
  }
  std::optional<std::filesystem::path> WritePreferencesTemp(const SkinChoice& next) override {
    PetPreferences prefs = app_.preferences;
    // Replaces just the SkinChoice base of the copy, so the file gets the new skin with the other
    // settings unchanged, and the running preferences are not touched here.
    static_cast<SkinChoice&>(prefs) = next;
    return ::WritePreferencesTemp(prefs, CurrentWindowOrigin(app_));
  }
  bool CommitPreferencesTemp(const std::filesystem::path& temp) override {
    return ::CommitPreferencesTemp(app_.preferences, temp);
  }
  void DiscardPreferencesTemp(const std::filesystem::path& temp) override {
    std::error_code ignored;  // the switch already failed; a stale temporary file is overwritten next time
    std::filesystem::remove(temp, ignored);
  }
  void SetActiveShape(const Shape& shape) override { app_.pet->SetShape(shape); }
  void WakeAfterSkinChange() override {
    if (!app_.shownAndRunning()) return;
    FrameDueNow(app_);
    KeepAwake(app_, kAwakeAfterSkinChange);
  }

 private:
  PetApp& app_;
};

}  // namespace

namespace {

// The catalogue's skin with this id, or the one it falls back to for an id it does not hold.
Skin SkinFromCatalogue(const std::u16string& id) {
  SkinSet catalogue;
  QtXmlReader reader;
  LoadSkinSet(catalogue, DefaultSkinFolders(), reader);
  return FindSkin(catalogue, id);
}

}  // namespace

Shape ChoosePreferredSkin(PetApp& app) {
  app.activeSkin = SkinFromCatalogue(app.preferences.skin);
  return AdoptSkin(app.preferences, app.activeSkin);
}

Shape ChooseSkinToVerify(PetApp& app, const std::string& id) {
  // Each byte becomes one UTF-16 unit, which is right for ASCII ids.
  const std::u16string wanted(id.begin(), id.end());
  Skin record = SkinFromCatalogue(wanted);
  // FindSkin falls back to another skin for an unknown id, so comparing the ids is what exposes a
  // miss. Throwing before the move keeps the former active skin.
  if (!IsValidSkinId(wanted) || record.id != wanted) ThrowHResult(E_INVALIDARG);
  app.activeSkin = std::move(record);
  return app.activeSkin.shape;
}

void ApplyActiveSkin(PetApp& app) { ApplyStartupSkin(app.activeSkin, *app.skinHost); }

std::unique_ptr<SkinSwitchHost> CreateSkinSwitchHost(PetApp& app) { return std::make_unique<PetSkinSwitchHost>(app); }
