#include "pet/app/pet_preference_effects.h"

#include "pet/app/pet_app.h"
#include "pet/app/pet_input.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/input_state.h"

namespace {

class PetPreferenceEffects : public PreferenceEffects {
 public:
  explicit PetPreferenceEffects(PetApp& app) : app_(app) {}

  void ApplyZOrder() override { ::ApplyZOrder(app_, false); }
  void KeepAwake(double seconds) override { ::KeepAwake(app_, seconds); }
  // The label layer keeps its atlas: it is small, and turning key ink on again needs it at once.
  void ClearKeyInk(bool) override {
    app_.input->KeyInk().Clear();
    ::ClearKeyInk(app_);
  }
  bool SetKeyboardFollowing(bool on) override { return app_.input->SetKeyboardFollowing(on); }
  void ReleaseHeldKeys() override { app_.input->ReleaseHeldKeys(); }
  WindowOrigin CurrentOrigin() override { return CurrentWindowOrigin(app_); }

 private:
  PetApp& app_;
};

}  // namespace

std::unique_ptr<PreferenceEffects> CreatePreferenceEffects(PetApp& app) {
  return std::make_unique<PetPreferenceEffects>(app);
}
