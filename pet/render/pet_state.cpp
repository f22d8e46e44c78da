/*
 * Forwards calls on one pet to free functions that share frameState, handing them the renderer or
 * the active shape.
 */
#include "pet/render/pet_state.h"

#include <utility>

#include "pet/base/hresult.h"

PetState::PetState(std::unique_ptr<PetRenderer> petRenderer, const Shape& shape)
    : renderer(std::move(petRenderer)), shape_(shape) {
  ResetFrame(frameState, shape_);
}

void PetState::Reset() { ResetFrame(frameState, shape_); }

void PetState::Update(int width, int height, double now, double step, const FrameInput& input, bool present) {
  UpdateFrame(frameState, *renderer, width, height, now, step, input, present);
}

HRESULT PetState::RenderStill(int width, int height) {
  try {
    Update(width, height, 0, 0, FrameInput{}, false);
    return S_OK;
  } catch (const HResultError& failure) {
    // Other exception types still propagate to the caller.
    return failure.code();
  }
}

void PetState::SetShape(const Shape& shape) {
  if (shape == shape_) return;
  shape_ = shape;
  ApplyShape(frameState, shape_);
}

// Without the leading :: the name finds this one-argument member and the call does not compile.
void PetState::SetCameraMode(int cameraMode) { ::SetCameraMode(frameState, cameraMode); }
