/*
 * Builds the catalogue and the pet on first use and keeps them in function-local statics.
 * RestingFrame resets and steps that one pet, so each call changes the state other callers see.
 */
#include "tools/skin-bench/bench_fixtures.h"

#include "pet/app/reference_resources.h"
#include "platform/gl_headless_surface.h"

const SkinSet& BuiltInCatalogue() {
  static const SkinSet catalogue = ScanBuiltInCatalogue();
  return catalogue;
}

namespace {

std::unique_ptr<PetRenderer> NewRenderer() {
  std::unique_ptr<GlSurface> surface;
  ThrowIfFailed(GlHeadlessSurface::Create(surface));
  std::unique_ptr<PetRenderer> renderer;
  ThrowIfFailed(PetRenderer::CreateRenderer(std::move(surface), renderer));
  return renderer;
}

}  // namespace

PetState& SharedPet() {
  static const std::unique_ptr<PetState> pet = [] {
    UseBuiltInTailRecording();
    return std::make_unique<PetState>(NewRenderer(), DefaultShape());
  }();
  return *pet;
}

Frame RestingFrame(int width, int height, StageLayout& layout) {
  constexpr double kStep = 1.0 / 60;
  PetState& pet = SharedPet();
  pet.Reset();
  // Time comes from the frame index, not a clock: 30 steps run from 0 to 29/60 s.
  for (int frame = 0; frame < 30; ++frame) pet.Update(width, height, frame * kStep, kStep, FrameInput{}, false);
  Frame frame = pet.frameState.current;
  FitStage(frame, width, height, layout);
  return frame;
}
