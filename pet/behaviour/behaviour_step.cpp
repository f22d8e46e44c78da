/*
 * Runs one frame of behaviour as a fixed sequence of steps that read last frame's slots and write
 * this frame's. The gaze, trackers, mouse and reaction come first; the paw and eye outputs are
 * derived from their slots afterwards.
 */
#include "pet/behaviour/behaviour_step.h"

#include <algorithm>

#include "pet/behaviour/busy_paw.h"
#include "pet/behaviour/eye_and_blink.h"
#include "pet/behaviour/gaze_spring.h"
#include "pet/behaviour/mouse_paw.h"
#include "pet/behaviour/paw_outputs.h"
#include "pet/behaviour/reaction.h"
#include "pet/behaviour/typing_trackers.h"

void BehaviourStep(Frame& frame, const FrameInput& input, bool reset, int hitClass) {
  // The steps overwrite slots in place, so later ones need this copy to see last frame's values.
  const Frame previous = frame;
  GazeStep(previous, frame, input, reset);
  const PawActivity activity = ReadPawActivity(previous, frame, input, reset);
  for (Tracker tracker : {Tracker::kFocus, Tracker::kLeftPaw, Tracker::kRightPaw})
    TypingTrackerStep(tracker, previous, frame, input, activity.busyPaw);
  MouseButtonsStep(previous, frame, activity, reset);
  MousePawStep(previous, frame, input, activity, reset);
  ReactionStep(previous, frame, input, hitClass);
}

void PawOutputs(Frame& frame) {
  WriteHandData(frame);
  WriteKeyFocus(frame);
  EyeAndBlink(frame);
}

void CatchUpSleep(Frame& frame, double secondsSlept) {
  for (const FeedbackSlot<TrackerKeySlot> slot : {kSlotLeftKey, kSlotRightKey}) {
    TrackerKeySlot key = ReadSlot(frame, slot);
    const bool hovering = key.key > 0 && key.engagement == 1 && key.onePlusRelease >= 1.125f;
    if (!hovering) continue;
    // The cap limits long sleeps: 1.5 after 0.4 s becomes 1.9, after 3 s it becomes 2.125.
    key.onePlusRelease = static_cast<float>(std::min(key.onePlusRelease + secondsSlept, 2.125));
    WriteSlot(frame, slot, key);
  }
}
