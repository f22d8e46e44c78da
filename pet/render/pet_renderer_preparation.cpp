// The renderer's side of ProgramPreparation: which programs a frame with a full bake run will link
// after the bake shader, and the inputs their passes will draw with.
#include <epoxy/gl.h>

#include "pet/render/pet_renderer.h"
#include "pet/render/program_preparation.h"
#include "pet/render/shader_program.h"

namespace {

constexpr int kBodyLayerUnit = 11;
constexpr int kFirstLayerUnit = 2;

}  // namespace

void PetRenderer::PrepareBakedFrame(const Frame& frame, const FramePlan& plan) {
  preparation_.reset();
  const int bodyShader = ForegroundShaderFor(state_.defaultShapeVariant, state_.coatPanels);
  // After a full bake run the layers are valid, of the window's size, and hold this frame's mouse.
  const SceneBuild sceneBuild = SceneBuildFor(frame, true, BakedMouseOf(frame));
  const bool sceneWanted = plan.variant == kVariantNormal && !*ProgramSlot(plan.sceneShader, sceneBuild);
  const bool bodyWanted = !*ProgramSlot(bodyShader, kSceneBodyBake);
  if (!sceneWanted && !bodyWanted) return;
  // The passes' inputs name the targets, which the bake run would make next anyway.
  if (Failed(EnsureBakeTargets(true))) return;  // the bake run reports it

  std::vector<ProgramRequest> requests;
  const auto request = [&](int id, SceneBuild build, PassInputs inputs) {
    ProgramRequest made{id, build, {}, {}, inputs};
    if (Succeeded(BuildShaderSource(shaderFiles_, VertexShaderFor(id), ShaderStage::kVertex, made.vertexSource)) &&
        Succeeded(BuildShaderSource(shaderFiles_, id, ShaderStage::kPixel, made.pixelSource, SceneBuildDefines(build).c_str())))
      requests.push_back(std::move(made));  // else LoadShader reports the missing file
  };
  const PassInputs now = CurrentPassInputs(GL_RGBA32F, true);
  if (bodyWanted) {  // the bake run unbinds the layers before it draws the body
    PassInputs body = now;
    for (int unit = kFirstLayerUnit; unit < kFirstLayerUnit + 4; ++unit) body.units[unit].texture2D = empty2D_.id();
    body.units[kBodyLayerUnit].texture2D = empty2D_.id();
    request(bodyShader, kSceneBodyBake, body);
  }
  if (sceneWanted) {  // and binds them, with the body layer, after it
    PassInputs scene = now;
    scene.targetFormat = GL_RGBA8;
    for (int k = 0; k < 4; ++k) scene.units[kFirstLayerUnit + k].texture2D = layers_[k].texture.id();
    scene.units[kBodyLayerUnit].texture2D = bodyLayer_.texture.id();
    request(plan.sceneShader, sceneBuild, scene);
  }
  preparation_ = ProgramPreparation::Start(*surface_, std::move(requests));
}
