/*
 * Builds and tears down the application object and holds the switches that start and stop
 * rendering. Visibility and the pause reasons together form shownAndRunning, which gates
 * KeepAwake. Hiding or pausing stops input and leaves no frame due; showing a hidden pet or
 * resuming a visible one resets it and starts input again.
 */
#include "pet/app/pet_app.h"

#include "pet/app/pause_reasons.h"
#include "pet/app/pet_control.h"
#include "pet/app/pet_preference_effects.h"
#include "pet/app/pet_resize_editor.h"
#include "pet/app/pet_skin.h"
#include "pet/app/pet_skin_dialog.h"
#include "pet/app/preferences.h"
#include "pet/app/settings_launch.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/behaviour_step.h"
#include "pet/behaviour/input_host.h"
#include "pet/behaviour/input_state.h"
#include "pet/render/pet_state.h"
#include "pet/skins/skin_switch.h"
#include "pet/windows/resize_editor.h"
#include "pet/windows/skin_dialog.h"
#include "platform/frame_clock.h"
#include "platform/instance.h"
#include "platform/pet_window.h"
#include "platform/session_monitor.h"
#include "platform/session_signals.h"
#include "platform/tray.h"

// Both factories receive this object while the members declared after preferenceEffects are not
// yet constructed, so they must not read those.
PetApp::PetApp(PetMode petMode)
    : mode(petMode), skinHost(CreateSkinSwitchHost(*this)), preferenceEffects(CreatePreferenceEffects(*this)) {
  const PetModeTraits traits = TraitsOf(petMode);
  capture = traits.capture;
  verification = traits.verification;
}

// Reverse order of building: notifications, tray, then the renderer before the window its GL
// surface draws on, and the instance lock last.
PetApp::~PetApp() {
  CloseSettingsProgram(*this);
  CloseSkinDialog(*this);
  resizeEditor.reset();
  showListener.reset();
  terminationSignals.reset();
  session.reset();
  tray.reset();
  // InputState was built on the host, so it goes first. The host's destructor detaches its label
  // layer from the renderer, so the host goes before the pet.
  input.reset();
  inputHost.reset();
  pet.reset();
  window.reset();
  instanceLock.reset();
}

void KeepAwake(PetApp& app, double seconds) {
  if (!app.shownAndRunning()) return;
  const std::optional<double> slept = KeepAwake(app.schedule, FrameClockNow(), seconds);
  if (slept && app.pet) CatchUpSleep(app.pet->frameState.current, *slept);
}

void FrameDueNow(PetApp& app) { app.schedule.nextDue = FrameClockNow(); }

void SetPauseReason(PetApp& app, std::uint32_t reason, bool set) {
  const PauseTransition transition = ApplyPauseChange(app.pauseReasons, {reason, set});
  // A second reason while paused, or removing one of several, ends here and disturbs nothing.
  if (transition == PauseTransition::kNone) return;
  CloseResizeEditor(app, true);
  app.input->StopInput();
  // Runs on resuming too, so the cleared last frame time makes the first step after the pause 0.
  StopFrames(app.schedule);
  // If the pet is hidden when the last reason goes, input stays stopped until ShowPet starts it.
  if (transition == PauseTransition::kResumed && app.visible) {
    app.pet->Reset();
    app.input->StartInput();
    FitToMonitor(app, false);
  }
}

void ShowPet(PetApp& app, bool show) {
  if (show) {
    app.window->ShowNoActivate(app.preferences.top);
    // Showing a visible pet again must not reset it; that only shows the window again and extends
    // the awake time.
    if (!app.visible) {
      app.visible = true;
      app.pet->Reset();
      app.schedule.lastFrameTime = 0;
      // Marked as sleeping so that KeepAwake below takes its waking branch and makes a frame due
      // now. With the last frame time at 0 it reports no slept time to catch up.
      app.schedule.sleeping = true;
      app.input->StartInput();
    }
    KeepAwake(app, 0.3);
    return;
  }
  CloseResizeEditor(app, true);
  app.input->StopInput();
  app.window->HideWindow();
  app.visible = false;
  app.schedule.nextDue = kNever;
  app.schedule.sleeping = true;
}
