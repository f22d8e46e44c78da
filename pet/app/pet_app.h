#pragma once
// The pet program's application object: everything the pet owns for the whole run, in the
// order it is built. Torn down in reverse by the entry function.
#include <cstdint>
#include <memory>
#include <string>

#include "pet/app/frame_schedule.h"
#include "pet/app/pet_modes.h"
#include "pet/app/preferences.h"
#include "pet/base/hresult.h"
#include "pet/skins/skin.h"

class InputHost;
class InputState;
class InstanceLock;
class PetControlSocket;
class PetState;
class PetWindow;
class PostedMessageListener;
class ResizeEditor;
class PreferenceEffects;
class SessionMonitor;
class SettingsLauncher;
class SkinDialog;
class SkinSwitchHost;
class TerminationSignals;
class TrayIcon;

class PetApp {
 public:
  explicit PetApp(PetMode mode);
  ~PetApp();
  PetApp(const PetApp&) = delete;
  PetApp& operator=(const PetApp&) = delete;

  const PetMode mode;

  // The pet window; null in the off-screen modes.
  std::unique_ptr<PetWindow> window;
  PetPreferences preferences;
  // Frame block, behaviour and renderer.
  std::unique_ptr<PetState> pet;
  Skin activeSkin = ClassicSkin();
  // How skin switches and preference changes reach the renderer, the files and the loop.
  std::unique_ptr<SkinSwitchHost> skinHost;
  std::unique_ptr<PreferenceEffects> preferenceEffects;

  // The settings program: last requested page and the theme text handed to it.
  int settingsPage = 1;
  std::string theme;
  std::unique_ptr<SettingsLauncher> settings;  // the started settings program, kept while it may run
  std::unique_ptr<SkinDialog> skinDialog;      // the skin dialog, when the settings program could not start

  // Frame loop.
  bool capture = false;
  bool verification = false;
  bool running = false;
  bool visible = false;
  bool quit = false;
  std::uint32_t pauseReasons = 0;
  HRESULT failure = S_OK;
  FrameSchedule schedule;
  // Held keys, buttons, the pointer and presses on the pet, with what they ask of the system.
  std::unique_ptr<InputHost> inputHost;
  std::unique_ptr<InputState> input;

  // Registrations, all absent until made.
  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<SessionMonitor> session;
  std::unique_ptr<TerminationSignals> terminationSignals;
  std::unique_ptr<InstanceLock> instanceLock;
  std::unique_ptr<PostedMessageListener> showListener;
  std::unique_ptr<PetControlSocket> controlSocket;  // requests of the settings program

  // Open while the user resizes the pet; at most one.
  std::unique_ptr<ResizeEditor> resizeEditor;

  bool paused() const { return pauseReasons != 0; }
  bool shownAndRunning() const { return visible && !paused(); }
};

// Runs frames at full rate until now + seconds; does nothing while the pet is hidden or paused.
void KeepAwake(PetApp& app, double seconds);

// The next frame is due at once (a press or click is answered in the next frame).
void FrameDueNow(PetApp& app);

// Adds or removes one pause reason; pausing stops rendering and input, resuming restarts them.
void SetPauseReason(PetApp& app, std::uint32_t reason, bool set);

void ShowPet(PetApp& app, bool show);
