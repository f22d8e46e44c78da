// The scene of a frame drawn without layers (the editor's cameras), shaded only where its elements
// can paint: on the software rasteriser every pixel costs the whole scene, and the cat covers
// about half of such a frame.
#include <epoxy/gl.h>

#include "pet/render/logic/element_bounds.h"
#include "pet/render/logic/shade_regions.h"
#include "pet/render/pet_renderer.h"

int PetRenderer::DrawSceneInRegions(const Frame& frame, GLuint program, const char* name) {
  const int width = static_cast<int>(width_), height = static_cast<int>(height_);
  const std::vector<ShadeRegion> regions = ShadeRegionsOf(ElementBoxesOf(frame), width, height);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_.id());
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  for (const ShadeRegion& region : regions) {
    SetScissor(region.box);
    DrawPass(backFramebuffer_.id(), program, width, height, name, true);
  }
  glDisable(GL_SCISSOR_TEST);
  return static_cast<int>(regions.size());
}
