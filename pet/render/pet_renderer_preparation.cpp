// The renderer's side of ProgramPreparation: which programs a frame with a full bake run will link
// after the bake shader, and the inputs their passes will draw with.
#include <epoxy/gl.h>

#include "pet/render/pet_renderer.h"
#include "pet/render/program_preparation.h"

namespace {

constexpr int kFirstLayerUnit = 2;
constexpr int kBodyLayerUnit = 11;

}  // namespace

// As the scene pass after a full bake run binds them: the layers and the body layer.
PassInputs PetRenderer::SceneInputs() const {
  PassInputs scene = CurrentPassInputs(GL_RGBA8, true);
  for (int k = 0; k < 4; ++k) scene.units[kFirstLayerUnit + k].texture2D = layers_[k].texture.id();
  scene.units[kBodyLayerUnit].texture2D = bodyLayer_.texture.id();
  return scene;
}

void PetRenderer::PrepareBakedFrame(const Frame& frame, const FramePlan& plan) {
  const int bakeShader = BakeShaderFor(state_.coatPanels);
  const int bodyShader = ForegroundShaderFor(state_.defaultShapeVariant, state_.coatPanels);
  // After a full bake run the layers are valid, of the window's size, and hold this frame's mouse.
  const SceneBuild sceneBuild = SceneBuildFor(frame, true, BakedMouseOf(frame));
  const bool sceneWanted = plan.variant == kVariantNormal && !*ProgramSlot(plan.sceneShader, sceneBuild);
  const bool bodyWanted = !*ProgramSlot(bodyShader, kSceneBodyBake);
  if (!sceneWanted && !bodyWanted) return;
  preparation_.reset();
  // The passes' inputs name the targets, which the bake run would make next anyway.
  if (Failed(EnsureBakeTargets(true))) return;  // the bake run reports it

  // Two lanes, so that no more than two GLSL links (tens of MB each until they return) or
  // translations run at once. One links the bake shader, which this thread then translates at
  // the first bake, the longest step; the other links and draws the body build, which the bake
  // run needs first, and then the scene build, both done by the time the bakes are.
  std::vector<std::vector<ProgramRequest>> lanes(2);
  ProgramRequest request;
  if (!*ProgramSlot(bakeShader, kSceneGeneral) &&
      LinkRequest(shaderFiles_, bakeShader, kSceneGeneral, PassInputs{}, request))
    lanes[0].push_back(std::move(request));
  if (bodyWanted) {  // the bake run unbinds the layers before it draws the body
    PassInputs body = CurrentPassInputs(GL_RGBA32F, true);
    for (int unit = kFirstLayerUnit; unit < kFirstLayerUnit + 4; ++unit) body.units[unit].texture2D = empty2D_.id();
    body.units[kBodyLayerUnit].texture2D = empty2D_.id();
    if (LinkRequest(shaderFiles_, bodyShader, kSceneBodyBake, body, request)) lanes[1].push_back(std::move(request));
  }
  if (sceneWanted && LinkRequest(shaderFiles_, plan.sceneShader, sceneBuild, SceneInputs(), request))
    lanes[1].push_back(std::move(request));
  preparation_ = ProgramPreparation::Start(*surface_, std::move(lanes));
}

bool PetRenderer::TakePrepared(int id, SceneBuild build, GlObject& slot, HRESULT& hr) {
  GlObject prepared;
  if (preparation_ == nullptr || !preparation_->Take(id, build, prepared, hr)) return false;
  slot = std::move(prepared);
  compiledSinceTrim_ = true;
  return true;
}
