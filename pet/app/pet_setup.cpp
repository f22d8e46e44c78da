/*
 * Builds the pet's drawing chain, from the surface to the renderer to the pet state, handing
 * ownership on at each step.
 */
#include "pet/app/pet_setup.h"

#include "pet/app/pet_app.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "platform/gl_headless_surface.h"
#include "platform/gl_window_surface.h"
#include "platform/pet_window.h"

void CreatePet(PetApp& app, const Shape& shape) {
  std::unique_ptr<GlSurface> surface;
  if (app.window)
    ThrowIfFailed(GlWindowSurface::Create(app.window.get(), app.capture, surface));
  else
    ThrowIfFailed(GlHeadlessSurface::Create(surface));
  std::unique_ptr<PetRenderer> renderer;
  ThrowIfFailed(PetRenderer::CreateRenderer(std::move(surface), renderer));
  // Assigned last, so a failed step above throws while app.pet still holds its former value.
  app.pet = std::make_unique<PetState>(std::move(renderer), shape);
}
