/*
 * Drives one frame from input to rendering and keeps the state that outlives it: stage size, kept
 * hit, head pet times and settle deadline. A press runs a hit test whose result is kept, and a
 * later click may turn it into a head pet, which a reaction cancels. Size, shape and camera
 * changes only mark the stage as stale, and the next update lays it out. The order inside the
 * update matters, because each stage reads what earlier ones wrote into the current block.
 */
#include "pet/behaviour/frame_update.h"

#include <algorithm>

#include "pet/behaviour/behaviour_step.h"
#include "pet/behaviour/camera_mode.h"
#include "pet/behaviour/head_pet.h"
#include "pet/behaviour/tail.h"

namespace {

// A moving pointer is drawn with partial frames; once it has rested this long one full frame
// cleans up what they left.
constexpr double kSettleSeconds = 0.32;

bool PointerAvailable(const FrameInput& input) { return input.desktopX >= 0 && input.desktopY >= 0; }

bool PressInsideWindow(const FrameInput& input) {
  return input.pressX >= 0 && input.pressX <= 1 && input.pressY >= 0 && input.pressY <= 1;
}

bool ReactionRuns(const Frame& frame) { return ReadSlot(frame, kSlotReaction).elapsed > 0; }

bool HeadPetRuns(const PetFrameState& state) { return state.petStart >= 0; }

bool IsDefaultShapeVariant(const Frame& frame, int cameraMode) {
  // Compares the packed values, the form in which the block stores the shape.
  const auto packed = PackShape(DefaultShape());
  return cameraMode == kCameraNormal && std::equal(packed.begin(), packed.end(), frame.nativeShape);
}

// Returns whether the layout ran.
bool FitStageWhenSizeChanged(PetFrameState& state, FrameRenderer& renderer, int width, int height) {
  if (width == state.stageWidth && height == state.stageHeight) return false;
  // The layout reads the camera mode from the block, so it must be written first.
  state.current.nativeCamera.w = static_cast<float>(state.cameraMode);
  ThrowIfFailed(
      renderer.LayOutStage(state.current, width, height, IsDefaultShapeVariant(state.current, state.cameraMode)));
  // Stored only after success, so a layout that throws is tried again on the next update.
  state.stageWidth = width;
  state.stageHeight = height;
  return true;
}

void WriteInputs(Frame& frame, double now, double step, const FrameInput& input) {
  // The resolution comes from the stage layout, which must therefore have run before this.
  const float width = frame.resolution.x;
  const float height = frame.resolution.y;
  if (PointerAvailable(input)) {
    frame.mouseInput = {width * input.desktopX, height * input.desktopY, -1, -1};
    frame.desktopGaze = {input.windowX, input.windowY, 1 - input.idleness, 0};
  } else {
    frame.mouseInput = {-1, -1, -1, -1};
    frame.desktopGaze = {input.windowX, input.windowY, -1, 0};
  }
  // A negative step becomes 0, and the blink in z stays 0 until PawOutputs fills it.
  frame.clockInput = {static_cast<float>(now), static_cast<float>(std::max(step, 0.0)), 0, 1};
  frame.pickInput = {input.pressX, input.pressY, input.pressFlag ? 1.0f : 0.0f, 0};
}

double RunTail(PetFrameState& state, double now) {
  // The tail runs on a shifted clock; subtracting the offset brings the returned time back to the
  // caller's clock.
  return TailStep(state.current, now + state.tailTimeOffset) - state.tailTimeOffset;
}

// The block as the user saw it when pressing, with this frame's press in it.
Frame PreviousWithPick(const PetFrameState& state) {
  Frame frame = state.previous;
  frame.pickInput = state.current.pickInput;
  return frame;
}

HitTestResult HitTest(FrameRenderer& renderer, const Frame& frame) {
  HitTestResult result;
  ThrowIfFailed(renderer.RenderHitTest(frame, result));
  return result;
}

// Returns the hit class for the behaviour.
int HandlePress(PetFrameState& state, FrameRenderer& renderer, const FrameInput& input) {
  // The behaviour has not run yet, so this sees last frame's reaction. Clearing the kept hit stops
  // a later click from using an older press.
  if (ReactionRuns(state.current) || !PressInsideWindow(input)) {
    state.keptHit = {};
    return 0;
  }
  if (state.reset) {
    // Nothing was drawn before a reset frame: test the current block with its outputs.
    Frame frame = state.current;
    // The reset zeroed the hand data and eye outputs, so they are derived here, on a copy that
    // leaves the current block alone.
    PawOutputs(frame);
    state.keptHit = HitTest(renderer, frame);
  } else {
    state.keptHit = HitTest(renderer, PreviousWithPick(state));
  }
  return state.keptHit.hitClass;
}

void HandleClick(PetFrameState& state, FrameRenderer& renderer, const FrameInput& input, double now) {
  // Requires a kept head hit, and neither a pet nor a reaction may be running.
  if (state.keptHit.anchor.z <= 0.5f || HeadPetRuns(state) || ReactionRuns(state.previous)) return;
  if (!input.pressFlag) {
    // The head may have moved since the press: take the poses under the pointer now.
    const HitTestResult refreshed = HitTest(renderer, PreviousWithPick(state));
    state.keptHit.bodyPose = refreshed.bodyPose;
    state.keptHit.facePose = refreshed.facePose;
  }
  state.current.petAnchor = state.keptHit.anchor;
  state.current.petBodyPose = state.keptHit.bodyPose;
  state.current.petFacePose = state.keptHit.facePose;
  state.petStart = now;
  state.petCancel = -1;
  // Consumed here, so one press starts at most one pet.
  state.keptHit = {};
}

void RunHeadPet(PetFrameState& state, double now) {
  // Keeps the first cancel time; moving it on each frame of the reaction would hold the fade at
  // its beginning.
  if (HeadPetRuns(state) && ReactionRuns(state.current) && state.petCancel < 0) state.petCancel = now;
  const double sinceStart = state.petStart >= 0 ? now - state.petStart : -1;
  const double sinceCancel = state.petCancel >= 0 ? now - state.petCancel : -1;
  HeadPetStep(state.current, sinceStart, sinceCancel);
  // w is the pet's envelope, not its fade-in, so a pet that has just started is not taken for a
  // finished one.
  if (state.current.headPet.w <= 0) {
    state.petStart = -1;
    state.petCancel = -1;
  }
}

// Returns whether this frame passed the settle deadline.
bool TrackPointerSettle(PetFrameState& state, const FrameInput& input, double now) {
  if (input.desktopX != state.lastDesktopX || input.desktopY != state.lastDesktopY) {
    state.lastDesktopX = input.desktopX;
    state.lastDesktopY = input.desktopY;
    // Each move pushes the deadline on: a last move at 10.00 s settles on the first frame from
    // 10.32 s.
    state.settleDeadline = now + kSettleSeconds;
  }
  if (now < state.settleDeadline) return false;
  // Disarmed until the pointer moves again, so a rest yields one full frame.
  state.settleDeadline = PetFrameState::kNever;
  return true;
}

}  // namespace

void ResetFrame(PetFrameState& state, const Shape& shape) {
  state.current = {};
  // Must follow the clearing, which would otherwise wipe the shape. It also forgets the stage
  // size, so the cleared resolution and camera get written again.
  ApplyShape(state, shape);
  state.keptHit = {};
  state.petStart = -1;
  state.petCancel = -1;
  state.settleDeadline = PetFrameState::kNever;
  state.lastDesktopX = -1;
  state.lastDesktopY = -1;
  state.reset = true;
}

void ForgetStageSize(PetFrameState& state) {
  state.stageWidth = 0;
  state.stageHeight = 0;
}

void ApplyShape(PetFrameState& state, const Shape& shape) {
  const auto packed = PackShape(shape);
  std::copy(packed.begin(), packed.end(), state.current.nativeShape);
  ForgetStageSize(state);
}

void SetCameraMode(PetFrameState& state, int cameraMode) {
  if (cameraMode == state.cameraMode) return;
  state.cameraMode = cameraMode;
  ForgetStageSize(state);
}

void UpdateFrame(PetFrameState& state, FrameRenderer& renderer, int width, int height, double now,
                 double step, const FrameInput& input, bool present) {
  // Taken before any write, since the hit test and the renderer need the block as last drawn.
  state.previous = state.current;
  const bool sizeChanged = FitStageWhenSizeChanged(state, renderer, width, height);
  WriteInputs(state.current, now, step, input);

  if (state.reset && input.pressFlag) RunTail(state, now);  // the hit test needs the whole tail
  const int hitClass = input.pressFlag ? HandlePress(state, renderer, input) : 0;
  if (input.clickFlag) HandleClick(state, renderer, input, now);

  BehaviourStep(state.current, input, state.reset, hitClass);
  // Follows the behaviour so that a reaction starting this frame cancels the pet at once.
  RunHeadPet(state, now);
  state.tailNextTime = RunTail(state, now);
  PawOutputs(state.current);

  // Called on its own line because the || chain below could skip it and miss a pointer move.
  const bool settled = TrackPointerSettle(state, input, now);
  const bool full = state.reset || sizeChanged || input.pressFlag || settled;
  ThrowIfFailed(renderer.RenderFrame(state.previous, state.current, full, present));
  // Cleared only after rendering succeeds, so a frame that throws is repeated as a reset frame.
  state.reset = false;
}

int MotionState(const Frame& frame) {
  // Checked first because a cancelled pet can still be fading while the reaction runs.
  if (ReactionRuns(frame)) return 2;
  if (frame.headPet.w > 0) return 1;
  return 0;
}
