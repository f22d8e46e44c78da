#pragma once
// The per-frame update: runs the stage layout, the inputs, the hit test, the behaviour, the
// head pet, the tail and the derived outputs in their order, then renders.
#include <limits>

#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_input.h"
#include "pet/behaviour/frame_renderer.h"
#include "pet/skins/shape.h"

// The per-pet state kept beside the block (not uploaded).
struct PetFrameState {
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  Frame current{};
  Frame previous{};
  int stageWidth = 0;  // last size handed to the stage layout; 0 runs the layout again
  int stageHeight = 0;
  bool reset = false;
  double petStart = -1;   // head pet start time, -1 = none
  double petCancel = -1;  // head pet cancel time, -1 = none
  HitTestResult keptHit;  // vectors of the last hit test on the pet, held until a pet starts
  float lastDesktopX = -1;
  float lastDesktopY = -1;
  double settleDeadline = kNever;
  double tailTimeOffset = 0;
  double tailNextTime = kNever;
  int cameraMode = 0;  // 0 pet window; the preview service sets others
};

// Back to the start of the animation; the next update runs the stage layout.
void ResetFrame(PetFrameState& state, const Shape& shape);

// The next update runs the stage layout again.
void ForgetStageSize(PetFrameState& state);

// Packs the shape into the block; the next update lays out the stage and rebakes for it.
void ApplyShape(PetFrameState& state, const Shape& shape);

// A different camera mode takes effect with the next update's stage layout.
void SetCameraMode(PetFrameState& state, int cameraMode);

// Throws HResultError when the renderer fails.
void UpdateFrame(PetFrameState& state, FrameRenderer& renderer, int width, int height, double now,
                 double step, const FrameInput& input, bool present);

// 2 while a reaction runs, else 1 while a head pet runs, else 0 (the loop may sleep).
int MotionState(const Frame& frame);
