#pragma once
// What the frame update needs from the renderer.
#include "pet/base/float4.h"
#include "pet/base/hresult.h"
#include "pet/behaviour/frame.h"

// The answer of the interaction hit pass at the press point.
struct HitTestResult {
  int hitClass = 0;  // 1 or 2 for the two parts of the cat that react to presses, else 0
  Float4 anchor;     // z > 0.5: the press hit the head, and this is the petting anchor
  Float4 bodyPose;
  Float4 facePose;
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Fits the stage into a window of width × height for the camera mode in nativeCamera.w: writes
  // resolution and nativeCamera into the frame and lays the layers out to match.
  // defaultShapeVariant: camera mode 0 and the default shape.
  virtual HRESULT LayOutStage(Frame& frame, int width, int height, bool defaultShapeVariant) = 0;
  virtual HRESULT RenderHitTest(const Frame& frame, HitTestResult& result) = 0;
  // forceFull draws the whole window; otherwise the renderer classifies what changed.
  virtual HRESULT RenderFrame(const Frame& previous, const Frame& current, bool forceFull,
                              bool present) = 0;
};
