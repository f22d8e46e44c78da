// The scene of a frame drawn without layers (the editor's cameras), shaded only where its elements
// can paint, each rectangle by a build of the scene with only the elements reaching it: on the
// software rasteriser every pixel costs every painter compiled into the program, taken or not.
#include <epoxy/gl.h>

#include <iterator>
#include <vector>

#include "pet/render/logic/element_bounds.h"
#include "pet/render/logic/shade_regions.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/program_preparation.h"

HRESULT PetRenderer::RegionProgram(int sceneShader, SceneBuild build, GLuint& program, bool& wanted) {
  program = 0;
  GlObject* slot = ProgramSlot(sceneShader, build);
  if (slot == nullptr) return S_OK;
  if (!*slot) {
    const auto preparing = regionPreparations_.find(sceneShader);
    if (preparing == regionPreparations_.end()) {
      wanted = true;
      return S_OK;
    }
    HRESULT hr = S_OK;
    if (!preparing->second->Ready(sceneShader, build) || !preparing->second->Take(sceneShader, build, *slot, hr))
      return S_OK;
    compiledSinceTrim_ = true;
    if (Failed(hr)) return hr;
  }
  program = slot->id();
  return S_OK;
}

HRESULT PetRenderer::DrawSceneInRegions(const Frame& frame, int sceneShader, GLuint general, const char* name,
                                        int& count, unsigned& builds) {
  const int width = static_cast<int>(width_), height = static_cast<int>(height_);
  const std::vector<ShadeRegion> regions = ShadeRegionsOf(ElementBoxesOf(frame), width, height);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_.id());
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  bool wanted = false;
  for (const ShadeRegion& region : regions) {
    SceneBuild build = SceneBuildForRegion(region.elements);
    GLuint program = general;
    if (build != kSceneGeneral) {
      HRESULT hr = RegionProgram(sceneShader, build, program, wanted);
      if (Failed(hr)) return hr;
      if (program == 0) program = general, build = kSceneGeneral;
    }
    SetScissor(region.box);
    DrawPass(backFramebuffer_.id(), program, width, height, name, true);
    builds |= 1u << build;
  }
  glDisable(GL_SCISSOR_TEST);
  count = static_cast<int>(regions.size());
  if (!wanted) return S_OK;

  // The region builds are linked for passes like this one on two threads of their own, taking the
  // builds in turn in the order of kSceneRegionBuilds. They are not drawn there: the preparation
  // outlives this frame, and a thread's draw with the renderer's textures must not meet the frames
  // that change or delete them; the passes translate the builds.
  std::vector<std::vector<ProgramRequest>> lanes(2);
  for (std::size_t k = 0; k < std::size(kSceneRegionBuilds); ++k) {
    ProgramRequest request;
    if (LinkRequest(shaderFiles_, sceneShader, kSceneRegionBuilds[k], PassInputs{}, request))
      lanes[k % 2].push_back(std::move(request));
  }
  regionPreparations_[sceneShader] = ProgramPreparation::Start(*surface_, std::move(lanes));
  return S_OK;
}

HRESULT PetRenderer::FinishShadeRegionBuilds() {
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  for (auto& [sceneShader, preparation] : regionPreparations_)
    for (const SceneBuild build : kSceneRegionBuilds) {
      GlObject* slot = ProgramSlot(sceneShader, build);
      if (slot == nullptr || *slot) continue;
      HRESULT linked = S_OK;
      if (!preparation->Take(sceneShader, build, *slot, linked)) linked = LoadShader(sceneShader, build);
      if (Failed(linked)) return linked;
    }
  return S_OK;
}
