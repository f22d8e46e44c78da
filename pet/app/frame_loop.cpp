#include "pet/app/frame_loop.h"

#include <algorithm>

#include "pet/app/pet_app.h"
#include "pet/app/pet_input.h"
#include "pet/app/pet_state.h"
#include "pet/app/pet_tray.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/animation_clock.h"
#include "pet/behaviour/frame_update.h"
#include "pet/behaviour/input_state.h"
#include "platform/event_wait.h"
#include "platform/frame_clock.h"
#include "platform/pet_window.h"
#include "platform/session_monitor.h"

void Tick(PetApp& app) {
  const double now = FrameClockNow();
  if (!FrameIsDue(app.schedule, app.shownAndRunning(), now)) return;
  app.input->SweepHeldKeys(now);
  const QSize client = app.window->ClientSize();
  if (client.isEmpty()) {
    app.schedule.nextDue = now + 0.2;
    return;
  }
  const FrameInput input = app.input->PollPointer(now);
  const double step = FrameStep(app.schedule, now);
  app.pet->Update(client.width(), client.height(), now, step, input, true);
  if (app.preferences.followKeyboard && app.preferences.keyInk) FlushKeyInk(app);
  app.input->EndFrame();

  FrameOutcome outcome;
  outcome.now = now;
  outcome.interval = FrameInterval(app.preferences.office);
  const Frame& frame = app.pet->frameState.current;
  outcome.nextEvent = std::min({app.input->PointerIdleNextTime(), app.input->SweepTime(),
                                NextAnimationTime(frame, now, outcome.interval, app.pet->frameState.tailNextTime)});
  outcome.motionState = MotionState(frame);
  outcome.capture = app.capture;
  outcome.forcedFrames = app.input->ForcedFrames();
  ScheduleNextFrame(app.schedule, outcome);
}

void RunFrameLoop(PetApp& app) {
  FitToMonitor(app, true);
  app.running = true;
  if (!app.capture) app.powerWatched = app.session->WatchPower();
  AddTrayIcon(app);
  ShowPet(app, true);

  WakeTimer timer;
  double programmedDue = kNever;
  while (true) {
    DrainEvents();
    if (app.quit) break;
    Tick(app);
    const double now = FrameClockNow();
    if (app.schedule.nextDue <= now) continue;
    if (const std::optional<TimerCommand> command = ProgramWakeTimer(programmedDue, app.schedule.nextDue, now)) {
      if (command->arm)
        timer.Arm(command->delay100ns);
      else
        timer.Cancel();
    }
    WaitForEvents();
    if (timer.TakeFired()) programmedDue = kNever;
  }

  if (Failed(app.failure)) ThrowHResult(app.failure);
  if (!app.capture && !app.verification)
    static_cast<void>(SavePreferences(app.preferences, CurrentWindowOrigin(app)));  // nothing to report on failure
}
