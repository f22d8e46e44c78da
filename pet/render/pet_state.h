#pragma once
// One pet: the frame block with the state kept beside it, the renderer and the active shape.
// The shell, the self-test modes and the preview service drive the pet only through this.
#include <memory>

#include "pet/behaviour/frame_input.h"
#include "pet/behaviour/frame_update.h"
#include "pet/render/pet_renderer.h"
#include "pet/skins/shape.h"

class PetState {
 public:
  PetState(std::unique_ptr<PetRenderer> renderer, const Shape& shape);

  // Back to the start of the animation (pet shown, resumed, or a mode starting afresh).
  void Reset();

  // One frame; throws HResultError when the renderer fails.
  void Update(int width, int height, double now, double step, const FrameInput& input, bool present);

  // One frame at time 0 with no pointer and no keys, not presented, for a picture read back
  // afterwards. A failed render is returned, and the renderer stays usable for the next one.
  HRESULT RenderStill(int width, int height);

  // Does nothing when the values equal the active ones; otherwise the next frame lays out the
  // stage and rebakes the layers for the new shape.
  void SetShape(const Shape& shape);
  const Shape& shape() const { return shape_; }

  void SetCameraMode(int cameraMode);

  PetFrameState frameState;
  std::unique_ptr<PetRenderer> renderer;

 private:
  Shape shape_;
};
