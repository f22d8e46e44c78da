// The renderer's side of ProgramPreparation: which programs a frame with a full bake run will link
// after the bake shader, which ones an untouched pet draws in the seconds after, and the inputs
// their passes draw with.
#include <epoxy/gl.h>

#include "pet/render/pet_renderer.h"
#include "pet/render/program_preparation.h"
#include "pet/render/shader_program.h"

namespace {

constexpr int kFirstLayerUnit = 2;
constexpr int kForegroundUnit = 10;
constexpr int kBodyLayerUnit = 11;

}  // namespace

// As the scene pass after a full bake run binds them: the layers and the body layer.
PassInputs PetRenderer::SceneInputs() const {
  PassInputs scene = CurrentPassInputs(GL_RGBA8, true);
  for (int k = 0; k < 4; ++k) scene.units[kFirstLayerUnit + k].texture2D = layers_[k].texture.id();
  scene.units[kBodyLayerUnit].texture2D = bodyLayer_.texture.id();
  return scene;
}

namespace {

// A request to link build `build` of shader `id`; false when a file is missing (LoadShader then
// reports it).
bool LinkRequest(const ShaderFileReader& files, int id, SceneBuild build, const PassInputs& inputs,
                 ProgramRequest& request) {
  request = ProgramRequest{id, build, {}, {}, 0, inputs};
  return Succeeded(BuildShaderSource(files, VertexShaderFor(id), ShaderStage::kVertex, request.vertexSource)) &&
         Succeeded(BuildShaderSource(files, id, ShaderStage::kPixel, request.pixelSource,
                                     SceneBuildDefines(build).c_str()));
}

}  // namespace

void PetRenderer::PrepareBakedFrame(const Frame& frame, const FramePlan& plan) {
  const int bodyShader = ForegroundShaderFor(state_.defaultShapeVariant, state_.coatPanels);
  // After a full bake run the layers are valid, of the window's size, and hold this frame's mouse.
  const SceneBuild sceneBuild = SceneBuildFor(frame, true, BakedMouseOf(frame));
  const bool sceneWanted = plan.variant == kVariantNormal && !*ProgramSlot(plan.sceneShader, sceneBuild);
  const bool bodyWanted = !*ProgramSlot(bodyShader, kSceneBodyBake);
  if (!sceneWanted && !bodyWanted) return;
  upcomingDue_ = false;
  upcoming_.reset();  // it prepares for programs this frame replaces
  preparation_.reset();
  // The passes' inputs name the targets, which the bake run would make next anyway.
  if (Failed(EnsureBakeTargets(true))) return;  // the bake run reports it

  std::vector<std::vector<ProgramRequest>> lanes;  // one each: both go on while the bakes draw
  ProgramRequest request;
  if (bodyWanted) {  // the bake run unbinds the layers before it draws the body
    PassInputs body = CurrentPassInputs(GL_RGBA32F, true);
    for (int unit = kFirstLayerUnit; unit < kFirstLayerUnit + 4; ++unit) body.units[unit].texture2D = empty2D_.id();
    body.units[kBodyLayerUnit].texture2D = empty2D_.id();
    if (LinkRequest(shaderFiles_, bodyShader, kSceneBodyBake, body, request)) lanes.push_back({std::move(request)});
  }
  if (sceneWanted && LinkRequest(shaderFiles_, plan.sceneShader, sceneBuild, SceneInputs(), request))
    lanes.push_back({std::move(request)});
  preparation_ = ProgramPreparation::Start(*surface_, std::move(lanes));
}

// Only partial frames use the box builds and the composite, and only presented frames in
// composition mode are partial; the frames a benchmark times must not share the machine with it.
// The box builds belong to the baked-mouse build, which the frame before was drawn with when it
// has been linked.
void PetRenderer::PrepareUpcoming() {
  upcomingDue_ = false;
  const int sceneShader = SceneShaderFor(kVariantNormal, state_.defaultShapeVariant, state_.coatPanels);
  const SceneBuild build = kSceneLayeredBakedMouse;
  if (!state_.compositionMode || !state_.layered) return;
  const GlName scene = Program(sceneShader, build);
  if (scene == 0 || Failed(EnsureLayerTarget(tailForeground_, static_cast<int>(width_), static_cast<int>(height_),
                                             GL_RGBA32F)))
    return;
  // Two lanes, each in the order of need: the tail's first box, then a blink; the composite
  // (small), then the foreground it shows (a translation of the scene program for its target).
  const PassInputs inputs = SceneInputs();
  std::vector<std::vector<ProgramRequest>> lanes(2);
  ProgramRequest request;
  for (SceneBuild box : {kSceneWithoutHead, kSceneHeadOnly})
    if (!*ProgramSlot(sceneShader, box) && LinkRequest(shaderFiles_, sceneShader, box, inputs, request))
      lanes[0].push_back(std::move(request));
  PassInputs composite = inputs;
  composite.layerQuad = false;
  composite.units[kForegroundUnit].texture2D = tailForeground_.texture.id();
  if (!compositeProgram_ && LinkRequest(shaderFiles_, 213, kSceneGeneral, composite, request))
    lanes[1].push_back(std::move(request));
  PassInputs foreground = inputs;  // the tail-free foreground: no ground shadow either
  foreground.targetFormat = GL_RGBA32F;
  foreground.units[kFirstLayerUnit].texture2D = empty2D_.id();
  lanes[1].push_back(ProgramRequest{sceneShader, build, {}, {}, scene, foreground});
  upcoming_ = ProgramPreparation::Start(*surface_, std::move(lanes));
}

bool PetRenderer::TakePrepared(int id, SceneBuild build, GlObject& slot, HRESULT& hr) {
  for (ProgramPreparation* preparation : {preparation_.get(), upcoming_.get()}) {
    GlObject prepared;
    if (preparation == nullptr || !preparation->Take(id, build, prepared, hr)) continue;
    slot = std::move(prepared);
    compiledSinceTrim_ = true;
    return true;
  }
  return false;
}
