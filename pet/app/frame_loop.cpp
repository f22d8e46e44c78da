/*
 * Drives the pet from its first show until quit. Each round drains the pending events, renders at
 * most one frame through RunFrameTick, programs the wake-up timer and then blocks. Event handlers
 * steer the loop through PetApp's quit, failure and schedule fields, which it reads after
 * draining.
 */
#include "pet/app/frame_loop.h"

#include "pet/app/frame_tick.h"
#include "pet/app/pet_app.h"
#include "pet/app/pet_events.h"
#include "pet/app/pet_input.h"
#include "pet/app/pet_tray.h"
#include "pet/app/window_placement.h"
#include "pet/render/pet_state.h"
#include "platform/event_wait.h"
#include "platform/frame_clock.h"
#include "platform/pet_window.h"
#include "platform/session_monitor.h"

void Tick(PetApp& app) {
  const double now = FrameClockNow();
  if (!FrameIsDue(app.schedule, app.shownAndRunning(), now)) return;
  const QSize client = app.window->ClientSize();
  FrameTick tick;
  tick.now = now;
  tick.width = client.width();
  tick.height = client.height();
  tick.lowLoad = app.preferences.office;
  tick.capture = app.capture;
  tick.keyLabels = app.preferences.followKeyboard && app.preferences.keyInk;
  tick.flushKeyLabels = [&app] { FlushKeyInk(app); };
  RunFrameTick(*app.pet, *app.input, app.schedule, tick);
}

void RunFrameLoop(PetApp& app) {
  FitToMonitor(app, true);
  app.running = true;
  // Without logind or a screen saver the pet simply never pauses for suspend or a dark display.
  if (!app.capture) app.session->WatchPower();
  AddTrayIcon(app);
  ShowPet(app, true);

  WakeTimer timer(PetEventsTo(app));
  while (true) {
    DrainEvents();
    // Tested straight after draining, so no frame is rendered once a handler has asked to quit or
    // has failed.
    if (app.quit) break;
    Tick(app);
    const double now = FrameClockNow();
    // A frame that has already come due skips both the timer and the wait.
    if (app.schedule.nextDue <= now) continue;
    if (const std::optional<TimerCommand> command = ProgramWakeTimer(app.schedule.wakeTimerDue, app.schedule.nextDue, now)) {
      if (command->arm)
        timer.Arm(command->delay100ns);
      else
        timer.Cancel();
    }
    WaitForEvents();
  }

  // HandlePetEvent stored this failure instead of throwing it; throwing here carries it to RunPet
  // and skips the saving of preferences.
  if (Failed(app.failure)) ThrowHResult(app.failure);
  if (!app.capture && !app.verification)
    static_cast<void>(SavePreferences(app.preferences, CurrentWindowOrigin(app)));  // nothing to report on failure
}
