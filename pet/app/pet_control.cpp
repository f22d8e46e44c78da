/*
 * Lets the settings program query and change the running pet over a local socket. The listener
 * hands each request to HandlePetEvent, which calls AnswerControlRequest here; that wraps the app
 * in a temporary PetControlHost for the dispatcher. PetControlSocket owns the listener and ties
 * its name to the window id.
 */
#include "pet/app/pet_control.h"

#include "pet/app/pet_app.h"
#include "pet/app/pet_events.h"
#include "pet/app/pet_resize_editor.h"
#include "pet/app/settings_launch.h"
#include "pet/app/window_placement.h"
#include "pet/link/control_dispatch.h"
#include "pet/render/pet_state.h"
#include "pet/skins/skin_switch.h"
#include "platform/control_client.h"
#include "platform/control_listener.h"
#include "platform/data_folders.h"
#include "platform/instance.h"
#include "platform/pet_window.h"
#include "platform/xml_document_reader.h"

namespace {

// Room for the slowest legitimate sender; a request is one small write in practice.
constexpr LocalRequestLimits kLimits{std::chrono::milliseconds(1000), 8};

// Holds nothing but a reference to the app, so one can be made for each request and its getters
// read the current state.
class PetControlHost final : public ControlHost {
 public:
  explicit PetControlHost(PetApp& app) : app_(app) {}

  // LiveShape and AdoptShape use the pet without a check of their own, so they rely on this being
  // true.
  bool Answering() const override { return app_.running && app_.pet != nullptr; }
  std::optional<pid_t> LaunchedSettingsProcess() override {
    return app_.settings ? app_.settings->RunningProcess() : std::nullopt;
  }
  PetSwitches Switches() const override {
    const PetPreferences& prefs = app_.preferences;
    return {prefs.top, prefs.office, prefs.keyInk, prefs.followKeyboard};
  }
  const SkinChoice& Choice() const override { return app_.preferences; }
  int LastRequestedPage() const override { return app_.settingsPage; }
  const Skin& RenderedSkin() const override { return app_.activeSkin; }
  const Shape& LiveShape() const override { return app_.pet->shape(); }

  // Reads the skin folders anew on each call, so skins added while the pet runs are found.
  SkinSet LoadSkins() override {
    SkinSet skins;
    QtXmlReader reader;
    LoadSkinSet(skins, DefaultSkinFolders(), reader);
    return skins;
  }
  HRESULT SwitchSkin(const Skin& record, const std::optional<Shape>& shape, const std::u16string& picked) override {
    // The leading :: is needed because the member of the same name hides the free function.
    return ::SwitchSkin(app_.preferences, app_.activeSkin, record, shape, picked, *app_.skinHost);
  }
  bool SaveChoice(const SkinChoice& next) override {
    // Works on a copy in which only the SkinChoice part is replaced. The live preferences stay as
    // they are whether or not the save succeeds; AdoptShape is what changes them.
    PetPreferences prefs = app_.preferences;
    static_cast<SkinChoice&>(prefs) = next;
    return ::SavePreferences(prefs, CurrentWindowOrigin(app_));
  }
  void AdoptShape(const SkinChoice& next) override {
    static_cast<SkinChoice&>(app_.preferences) = next;
    app_.pet->SetShape(next.shape);
    // A hidden or paused pet keeps the new shape but gets no frame scheduled for it.
    if (!app_.shownAndRunning()) return;
    FrameDueNow(app_);
    KeepAwake(app_, 0.15);
  }
  bool SetOption(int option, bool on) override {
    return SetPreference(app_.preferences, option, on, *app_.preferenceEffects);
  }
  bool OpenResizeEditor() override { return ::OpenResizeEditor(app_); }

 private:
  PetApp& app_;
};

}  // namespace

std::int64_t AnswerControlRequest(PetApp& app, const ControlRequest& request) {
  PetControlHost host(app);
  return AnswerControlRequest(request, host);
}

PetControlSocket::PetControlSocket(PetApp& app) : app_(app) { Listen(); }

// Defined here because destroying the unique_ptr needs the complete ControlListener, which the
// header only declares.
PetControlSocket::~PetControlSocket() = default;

std::uint64_t PetControlSocket::HandleForLaunch() {
  // While the window id is unchanged the present socket is still right and nothing is rebuilt.
  if (app_.window->NativeId() == handle_) return handle_;
  // The socket under the old name keeps working, so a failure to move it only keeps the old name.
  try {
    Listen();
  } catch (const HResultError&) {
  }
  return handle_;
}

void PetControlSocket::Listen() {
  PetApp* target = &app_;
  const std::uint64_t handle = app_.window->NativeId();
  // Built in a local variable first: if this throws, listener_ and handle_ keep their old,
  // matching values, which HandleForLaunch relies on when it swallows the failure.
  auto listener = std::make_unique<ControlListener>(
      RuntimeDirectory() / PetControlSocketName(handle),
      [target](const ControlRequest& request) { return HandlePetEvent(*target, PetEvent::Control(request)); },
      kLimits);
  listener_ = std::move(listener);  // the old socket goes with its listener
  handle_ = handle;
}
