#include "pet/app/verify_settings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "pet/app/pet_app.h"
#include "pet/app/pet_menu.h"
#include "pet/app/pet_skin.h"
#include "pet/app/settings_launch.h"
#include "pet/render/pet_state.h"
#include "platform/event_wait.h"

namespace {

// The settings program is watched by polling while this mode waits; the idle pet never polls.
constexpr int kSettingsCheckMs = 100;

}  // namespace

void RunSettingsTestRun(PetApp& app, const std::string& outputDir, const std::string& theme) {
  if (outputDir.empty()) ThrowHResult(E_INVALIDARG);
  std::error_code error;
  std::filesystem::create_directories(outputDir, error);
  if (error) ThrowHResult(HResultFromErrno(error.value()));
  app.preferences = LoadPreferences(std::filesystem::path(outputDir) / "window.ini");
  // The skin catalogue takes its custom folder from here.
  if (setenv("PURRKEY_VERIFY_SETTINGS_DIR", outputDir.c_str(), 1) != 0) ThrowHResult(E_FAIL);
  app.pet->SetShape(ChoosePreferredSkin(app));
  ApplyActiveSkin(app);
  app.running = true;
  app.theme = theme == "Light" || theme == "Dark" ? theme : "System";

  OpenSettings(app, kSettingsPageSkins);
  if (!app.settings || !app.settings->Running()) ThrowHResult(E_FAIL);
  while (!app.quit && app.settings->Running()) WaitForEventsAtMost(kSettingsCheckMs);
  if (Failed(app.failure)) ThrowHResult(app.failure);
}
