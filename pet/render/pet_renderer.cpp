#include "pet/render/pet_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <new>
#include <thread>
#include <vector>

#include "pet/render/frame_png.h"
#include "pet/render/hit_test_answer.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/present_plan.h"
#include "pet/render/present_layer.h"
#include "pet/render/program_preparation.h"
#include "pet/render/shader_program.h"
#include "pet/render/skin_textures.h"
#include "pet/render/tail_screen.h"
#include "pet/render/tail_segments_uniform.h"
#include "platform/gl_frame_capture.h"
#include "platform/gl_headless_surface.h"
#include "platform/gl_png.h"
#include "platform/memory_trim.h"
#include "platform/program_resources.h"

namespace {

constexpr int kBackLayerUnit = 2;
constexpr int kMouseLayerUnit = 5;
constexpr int kCoatMapUnit = 6;
constexpr int kCoatPanelsUnit = 7;
constexpr int kLimbPanelsUnit = 8;
constexpr int kHindPanelsUnit = 9;
constexpr int kForegroundUnit = 10;
constexpr int kBodyLayerUnit = 11;
constexpr int kLegLayerSamplerUnit = 3;

constexpr int kFixedShaderIds[7] = {203, 204, 205, 206, 208, 209, 210};

void BindTexture(int unit, GLenum target, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(target, texture);
  glActiveTexture(GL_TEXTURE0);
}

GlObject MakeEmptyTexture(GLenum target) {
  GlObject texture = NewTexture();
  const std::uint8_t zero[4] = {0, 0, 0, 0};
  glBindTexture(target, texture.id());
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (target == GL_TEXTURE_2D_ARRAY)
    glTexImage3D(target, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
  else
    glTexImage2D(target, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
  glBindTexture(target, 0);
  return texture;
}

GlObject MakeSampler(GLenum minFilter, GLenum wrap, float maxLod, float anisotropy) {
  GlObject sampler = NewSampler();
  const GLuint id = sampler.id();
  glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, minFilter == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
  glSamplerParameteri(id, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrap));
  const float border[4] = {0, 0, 0, 0};
  glSamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, border);
  glSamplerParameterf(id, GL_TEXTURE_MIN_LOD, 0.0f);
  glSamplerParameterf(id, GL_TEXTURE_MAX_LOD, maxLod);
  glSamplerParameterf(id, GL_TEXTURE_LOD_BIAS, 0.0f);
  glSamplerParameteri(id, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  if (anisotropy > 1.0f && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glSamplerParameterf(id, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  return sampler;
}

GlObject MakeUniformBuffer(std::size_t size) {
  GlObject buffer = NewBuffer();
  std::vector<std::uint8_t> zeros(size, 0);
  glBindBuffer(GL_UNIFORM_BUFFER, buffer.id());
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), zeros.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  return buffer;
}

HRESULT FramebufferComplete(GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  return status == GL_FRAMEBUFFER_COMPLETE ? S_OK : E_FAIL;
}

// A texture with storage for one level and a framebuffer drawing into it.
HRESULT MakeRenderTexture(GLenum format, int width, int height, GlObject& texture, GlObject& framebuffer) {
  GlObject newTexture = NewTexture();
  glBindTexture(GL_TEXTURE_2D, newTexture.id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const GLenum type = format == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA, type, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  GlObject newFramebuffer = NewFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, newFramebuffer.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, newTexture.id(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hr = FramebufferComplete(newFramebuffer.id());
  if (Failed(hr)) return hr;
  texture = std::move(newTexture);
  framebuffer = std::move(newFramebuffer);
  return S_OK;
}

bool GlVersionAtLeast(int major, int minor) {
  GLint haveMajor = 0, haveMinor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &haveMajor);
  glGetIntegerv(GL_MINOR_VERSION, &haveMinor);
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

std::string GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The normal scene's shaders, in the order of the renderer's scene builds; -1 for any other.
int SceneBuildRow(int id) {
  switch (id) {
    case 204: return 0;
    case 208: return 1;
    case 211: case 212: return id - 209;
    default: return -1;
  }
}

}  // namespace

ShaderFileReader ProgramShaderFiles() { return [](const std::string& name) { return LoadProgramResource(name); }; }

PetRenderer::PetRenderer(std::unique_ptr<GlSurface> surface, ShaderFileReader shaderFiles)
    : surface_(std::move(surface)), shaderFiles_(std::move(shaderFiles)) {
  state_.compositionMode = surface_->CompositionMode();
}

PetRenderer::~PetRenderer() {
  tailScreen_.reset();  // with its own context current
  // The GL objects are members and go with the renderer; their context must be current then.
  surface_->MakeCurrent();
}

HRESULT PetRenderer::CreateHeadless(std::unique_ptr<PetRenderer>& renderer, ShaderFileReader shaderFiles) {
  std::unique_ptr<GlSurface> surface;
  if (const HRESULT hr = GlHeadlessSurface::Create(surface); Failed(hr)) return hr;
  return CreateRenderer(std::move(surface), renderer, std::move(shaderFiles));
}

HRESULT PetRenderer::CreateRenderer(std::unique_ptr<GlSurface> surface, std::unique_ptr<PetRenderer>& renderer,
                                    ShaderFileReader shaderFiles) {
  if (surface == nullptr) return E_INVALIDARG;
  std::unique_ptr<PetRenderer> made(new (std::nothrow) PetRenderer(std::move(surface), std::move(shaderFiles)));
  if (made == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = made->InitDevice();
  if (Succeeded(hr)) hr = made->LoadFixedShaders();
  if (Failed(hr)) return hr;
  renderer = std::move(made);
  return S_OK;
}

HRESULT PetRenderer::InitDevice() {
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  if (!GlVersionAtLeast(3, 3)) return E_FAIL;
  TakeGlError();
  adapterDescription_ = GlString(GL_VENDOR) + " / " + GlString(GL_RENDERER) + " / " + GlString(GL_VERSION);
  hasDebugGroups_ = GlVersionAtLeast(4, 3) || epoxy_has_gl_extension("GL_KHR_debug");

  vertexArray_ = NewVertexArray();
  backBuffer_ = GlObject();
  backFramebuffer_ = GlObject();
  width_ = height_ = 0;

  hr = MakeRenderTexture(GL_RGBA32F, 4, 1, pickTexture_, pickFramebuffer_);
  if (Failed(hr)) return hr;
  frameBlock_ = MakeUniformBuffer(sizeof(Frame));
  layersBlock_ = MakeUniformBuffer(sizeof layersCpu_);
  skinBlock_ = MakeUniformBuffer(sizeof(SkinResources::colours));
  borderSampler_ = MakeSampler(GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_BORDER, 0.0f, 1.0f);
  clampSampler_ = MakeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 3.402823466e+38f, 1.0f);
  anisotropicSampler_ = MakeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 3.402823466e+38f, 8.0f);
  emptySampler_ = MakeSampler(GL_NEAREST, GL_CLAMP_TO_EDGE, 0.0f, 1.0f);
  empty2D_ = MakeEmptyTexture(GL_TEXTURE_2D);
  emptyArray_ = MakeEmptyTexture(GL_TEXTURE_2D_ARRAY);

  glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBlock_.id());
  glBindBufferBase(GL_UNIFORM_BUFFER, 1, layersBlock_.id());
  glBindBufferBase(GL_UNIFORM_BUFFER, 2, skinBlock_.id());
  glBindSampler(kLegLayerSamplerUnit, borderSampler_.id());
  for (int unit : {2, 3, 4, 5, kCoatMapUnit, kForegroundUnit, kBodyLayerUnit}) BindEmpty2D(unit);
  for (int unit : {kCoatPanelsUnit, kLimbPanelsUnit, kHindPanelsUnit})
    BindTexture(unit, GL_TEXTURE_2D_ARRAY, emptyArray_.id());
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  return TakeGlError();
}

// The vertex shaders are compiled at once; the fixed pixel shaders only need their files now and
// are compiled by the first pass that draws with them, so an idle pet never pays for the hit pass
// or the petting scene, nor a skin with coat panels for the programs of a shape it does not have.
HRESULT PetRenderer::LoadFixedShaders() {
  const int vertexIds[2] = {201, 202};
  for (int i = 0; i < 2; ++i) {
    HRESULT hr = CompileShader(shaderFiles_, vertexIds[i], ShaderStage::kVertex, vertexShaders_[i]);
    if (Failed(hr)) return hr;
  }
  for (int id : kFixedShaderIds) {
    std::string source;
    HRESULT hr = BuildShaderSource(shaderFiles_, id, ShaderStage::kPixel, source);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

GlObject* PetRenderer::ProgramSlot(int id, SceneBuild build) {
  if (build != kSceneGeneral) {
    const int row = SceneBuildRow(id);
    return row >= 0 ? &sceneBuilds_[row][build - 1] : nullptr;
  }
  switch (id) {
    case 203: case 204: case 205: case 206: return &fixedPrograms_[id - 203];
    case 208: case 209: case 210: return &panelPrograms_[id - 208];
    case 211: case 212: return &defaultShapePrograms_[id - 211];
    case 213: return &compositeProgram_;
    default: return nullptr;
  }
}

GLuint PetRenderer::Program(int id, SceneBuild build) const {
  return const_cast<PetRenderer*>(this)->ProgramSlot(id, build)->id();
}

bool PetRenderer::IsShaderLoaded(int id) const {
  if (id == 201 || id == 202) return static_cast<bool>(vertexShaders_[id - 201]);
  auto* self = const_cast<PetRenderer*>(this);
  for (int build = kSceneGeneral; build < kSceneBuildCount; ++build) {
    GlObject* slot = self->ProgramSlot(id, static_cast<SceneBuild>(build));
    if (slot != nullptr && *slot) return true;
  }
  return false;
}

HRESULT PetRenderer::LoadShader(int id, SceneBuild build) {
  GlObject* slot = ProgramSlot(id, build);
  if (slot == nullptr) return E_INVALIDARG;
  if (*slot) return S_OK;
  if (HRESULT hr = S_OK; TakePrepared(id, build, *slot, hr)) return hr;
  HRESULT hr = S_OK;
  if (ProgramRequest request; !LinkRequest(shaderFiles_, id, build, PassInputs{}, request) ||
                              !ProgramPreparation::LinkApart(*surface_, std::move(request), *slot, hr)) {
    GlObject pixelShader;
    hr = CompileShader(shaderFiles_, id, ShaderStage::kPixel, pixelShader, SceneBuildDefines(build).c_str());
    if (Succeeded(hr)) hr = LinkProgram(vertexShaders_[VertexShaderFor(id) - 201].id(), pixelShader.id(), id, *slot);
  }
  ReturnFreedMemory();  // the compiler's working memory
  compiledSinceTrim_ = true;
  return hr;
}

// A software driver translates a new program to machine code at its first draw, after the link;
// what that translation used is freed by then but stays with the allocator until trimmed.
void PetRenderer::TrimAfterFirstDraws() {
  if (!compiledSinceTrim_) return;
  ReturnFreedMemory();
  compiledSinceTrim_ = false;
}

void PetRenderer::BindEmpty2D(int unit) { BindTexture(unit, GL_TEXTURE_2D, empty2D_.id()); }

HRESULT PetRenderer::EnsureLayerTarget(LayerTarget& target, int width, int height, GLenum format) {
  if (target.texture && target.width == width && target.height == height && target.format == format) return S_OK;
  target = LayerTarget();
  HRESULT hr = MakeRenderTexture(format, width, height, target.texture, target.framebuffer);
  if (Failed(hr)) return hr;
  target.width = width;
  target.height = height;
  target.format = format;
  return S_OK;
}

HRESULT PetRenderer::Resize(unsigned width, unsigned height) {
  if (backFramebuffer_ && width == width_ && height == height_) return S_OK;
  composite_.Reset();
  windowFrame_.Reset();
  ++tailInputsGeneration_;
  tailForeground_ = LayerTarget();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  backFramebuffer_ = GlObject();
  backBuffer_ = GlObject();
  width_ = height_ = 0;
  if (width == 0 || height == 0) return E_INVALIDARG;
  HRESULT hr = MakeRenderTexture(GL_RGBA8, static_cast<int>(width), static_cast<int>(height), backBuffer_,
                                 backFramebuffer_);
  if (Failed(hr)) return hr;
  width_ = width;
  height_ = height;
  state_.lastPresentType = 0;
  presentedWhole_ = false;
  return S_OK;
}

HRESULT PetRenderer::UploadFrame(const Frame& frame) {
  glBindBuffer(GL_UNIFORM_BUFFER, frameBlock_.id());
  glBufferData(GL_UNIFORM_BUFFER, sizeof(Frame), &frame, GL_DYNAMIC_DRAW);  // orphans the old copy
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  return TakeGlError();
}

HRESULT PetRenderer::UpdateLayers(int passIndex, bool scratch, bool partial, bool layered) {
  layersCpu_[0] = Int4{passIndex, scratch ? 1 : 0, layered ? 1 : 0, partial ? 1 : 0};
  if (layersUploadedOnce_ && std::memcmp(layersCpu_, layersUploaded_, sizeof layersCpu_) == 0) return S_OK;
  glBindBuffer(GL_UNIFORM_BUFFER, layersBlock_.id());
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof layersCpu_, layersCpu_);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  std::memcpy(layersUploaded_, layersCpu_, sizeof layersCpu_);
  layersUploadedOnce_ = true;
  return S_OK;
}

void PetRenderer::DrawPass(GLuint framebuffer, GLuint program, int width, int height, const char* name,
                           bool layerQuad) {
  if (hasDebugGroups_) glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glUseProgram(program);
  glBindVertexArray(vertexArray_.id());
  if (layerQuad)
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  else
    glDrawArrays(GL_TRIANGLES, 0, 3);
  if (hasDebugGroups_) glPopDebugGroup();
}

void PetRenderer::SetScissor(const Int4& rect) {
  // Rectangles are top-left based; GL counts rows from the bottom.
  glScissor(rect.x, static_cast<GLint>(height_) - rect.w, rect.z - rect.x, rect.w - rect.y);
}

void PetRenderer::BindLayerTextures() {
  for (int k = 0; k < 4; ++k) BindTexture(kBackLayerUnit + k, GL_TEXTURE_2D, layers_[k].texture.id());
}

HRESULT PetRenderer::RunBakes(bool full, const Frame& frame) {
  composite_.foregroundValid = false;
  ++tailInputsGeneration_;
  composite_.armed = false;
  bakedMouse_ = BakedMouse{};
  for (int unit = kBackLayerUnit; unit <= kMouseLayerUnit; ++unit) BindEmpty2D(unit);
  if (full) BindEmpty2D(kBodyLayerUnit);
  const int bakeShader = BakeShaderFor(state_.coatPanels);
  if (const HRESULT hr = LoadShader(bakeShader); Failed(hr)) return hr;
  if (const HRESULT hr = EnsureBakeTargets(full); Failed(hr)) return hr;
  const GLuint bake = Program(bakeShader);
  for (int k = full ? 0 : 3; k < 4; ++k) {
    const HRESULT hr = UpdateLayers(k, false, false, state_.layered);
    if (Failed(hr)) return hr;
    DrawPass(layers_[k].framebuffer.id(), bake, layers_[k].width, layers_[k].height, kBakePassNames[k], false);
  }
  if (full) {
    if (const HRESULT hr = BakeBody(); Failed(hr)) return hr;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  BindLayerTextures();
  BindTexture(kBodyLayerUnit, GL_TEXTURE_2D, bodyLayer_.texture.id());
  HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  state_.bakesDirty = false;
  bakedMouse_ = BakedMouseOf(frame);  // every run bakes the mouse
  return S_OK;
}

HRESULT PetRenderer::EnsureBakeTargets(bool full) {
  for (int k = full ? 0 : 3; k < 4; ++k) {
    const Int4& rect = layersCpu_[1 + k];
    const int width = std::max(rect.z, 1);
    const int height = std::max(rect.w, 1) + (k == 3 ? 1 : 0);  // the mouse layer's data row
    HRESULT hr = EnsureLayerTarget(layers_[k], width, height, GL_RGBA16F);
    if (Failed(hr)) return hr;
  }
  if (!full) return S_OK;
  return EnsureLayerTarget(bodyLayer_, static_cast<int>(width_), static_cast<int>(height_), GL_RGBA32F);
}

// The body's layer is drawn by the body build of the scene program itself, over the whole window
// (the partial flag gives the whole-window quad), so it holds what that scene would compute.
HRESULT PetRenderer::BakeBody() {
  const int scene = ForegroundShaderFor(state_.defaultShapeVariant, state_.coatPanels);
  HRESULT hr = LoadShader(scene, kSceneBodyBake);
  if (Succeeded(hr)) hr = UpdateLayers(0, false, true, state_.layered);
  if (Failed(hr)) return hr;
  DrawPass(bodyLayer_.framebuffer.id(), Program(scene, kSceneBodyBake), static_cast<int>(width_),
           static_cast<int>(height_), kBodyBakePassName, true);
  return S_OK;
}

HRESULT PetRenderer::RenderForeground(const Frame& frame, const Int4& dirty, SceneBuild build) {
  composite_.foregroundValid = false;
  Frame tailless = frame;
  tailless.nativeTailMeta.x = -1;
  HRESULT hr = UploadFrame(tailless);
  if (Failed(hr)) return hr;
  BindEmpty2D(kBackLayerUnit);
  const Int4 region = ForegroundRegion(static_cast<int>(width_), static_cast<int>(height_), dirty);
  SetScissor(region);
  const GLuint scene = Program(ForegroundShaderFor(state_.defaultShapeVariant, state_.coatPanels), build);
  DrawPass(tailForeground_.framebuffer.id(), scene, static_cast<int>(width_), static_cast<int>(height_),
           kTailForegroundPassName, true);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  BindTexture(kBackLayerUnit, GL_TEXTURE_2D, layers_[0].texture.id());
  SetScissor(dirty);
  hr = UploadFrame(frame);
  if (Succeeded(hr)) hr = TakeGlError();
  if (Failed(hr)) return hr;
  composite_.storedFrame = frame;
  composite_.region = region;
  composite_.foregroundValid = true;
  ++foregroundRenders_;
  return S_OK;
}

bool PetRenderer::FinishTailScreenProgram() { return tailScreen_ != nullptr && tailScreen_->Ready(true); }

void PetRenderer::FeedTailScreen() {
  if (tailScreen_ == nullptr && !tailScreenTried_ && composites_ >= kTailScreenAfterComposites &&
      surface_->CanDrawIntoFramebuffer()) {
    tailScreenTried_ = true;
    if (Failed(TailScreen::Start(*surface_, shaderFiles_, tailScreen_))) tailScreen_.reset();
  }
  // Without a copy of this foreground the frames are composited here, as without the screen.
  if (tailScreen_ != nullptr && composite_.foregroundValid && tailScreenForeground_ != foregroundRenders_ &&
      Succeeded(tailScreen_->CopyInputs(compositeProgram_.id(), kForegroundUnit, tailForeground_.texture.id(),
                                        tailInputsGeneration_)))
    tailScreenForeground_ = foregroundRenders_;
}

HRESULT PetRenderer::TryThreadlessTailFrame(const Frame& frame, int presentType, int changeClass, bool mouseSettled,
                                            const ChangeBoxes& tight, bool& drawn) {
  drawn = false;
  if (tailScreen_ == nullptr || timing_ != nullptr || presentType != kRenderAndPresent || !composite_.foregroundValid ||
      tailScreenForeground_ != foregroundRenders_ || !surface_->CanDrawIntoFramebuffer())
    return S_OK;
  const FramePlan plan = PlanFrame(frame, static_cast<int>(width_), static_cast<int>(height_), presentType,
                                   changeClass, mouseSettled, state_, tight);
  if (!plan.partial || !plan.tryTailComposite || plan.bakes != BakeRun::kNone ||
      !WindowFrameState::DrawIntoWindow(PlanThisPresent(&plan.boxes, Int4{}), Int4{}, shownLabels_) ||
      DecideTailComposite(composite_, frame, plan.dirty) != TailCompositeStep::kComposite || !tailScreen_->Ready())
    return S_OK;
  Int4 layers[5];
  std::copy(std::begin(layersCpu_), std::end(layersCpu_), std::begin(layers));
  layers[0] = Int4{0, plan.variant == kVariantScratch ? 1 : 0, state_.layered ? 1 : 0, 1};
  if (Failed(tailScreen_->Draw(frame, layers, plan.boxes, static_cast<int>(width_), static_cast<int>(height_)))) {
    // The renderer's own context draws this frame and the ones after it.
    tailScreen_.reset();
    return surface_->MakeCurrent();
  }
  drawn = true;
  composite_.armed = false;
  state_.lastPresentType = presentType;
  const bool bodyLayerFits = bodyLayer_.texture && bodyLayer_.width == static_cast<int>(width_) &&
                             bodyLayer_.height == static_cast<int>(height_);
  lastFrame_ = FrameReport{changeClass, true, plan.dirty, plan.boxes.count, true, true, true,
                           SceneBuildFor(frame, state_.layered && bodyLayerFits, bakedMouse_)};
  lastFrame_.threadless = true;
  windowFrame_.lastFrame = frame;
  return Present(&plan.boxes, true, true);
}

HRESULT PetRenderer::TryTailComposite(const Frame& frame, const ChangeBoxes& boxes, const Int4& dirty,
                                      SceneBuild build, GLuint target, bool& drawn) {
  drawn = false;
  const TailCompositeStep step = DecideTailComposite(composite_, frame, dirty);
  if (step == TailCompositeStep::kPartialScene) return S_OK;
  if (step == TailCompositeStep::kRenderForeground) {
    HRESULT hr = LoadShader(213);
    if (Succeeded(hr))
      hr = EnsureLayerTarget(tailForeground_, static_cast<int>(width_), static_cast<int>(height_), GL_RGBA32F);
    if (hr == E_OUTOFMEMORY) {
      composite_.disabled = true;
      return S_OK;
    }
    if (Succeeded(hr)) hr = RenderForeground(frame, dirty, build);
    if (Failed(hr)) return hr;
  }
  composite_.armed = false;
  for (int box = 0; box < boxes.count; ++box) {
    SetScissor(boxes.boxes[box]);
    DrawTailComposite(target, frame, boxes.boxes[box]);
  }
  drawn = true;
  ++composites_;
  FeedTailScreen();
  return S_OK;
}

void PetRenderer::DrawTailComposite(GLuint target, const Frame& frame, const Int4& box) {
  BindTexture(kForegroundUnit, GL_TEXTURE_2D, tailForeground_.texture.id());
  UseTailProgramFor(compositeProgram_.id(), frame, box);
  DrawPass(target, compositeProgram_.id(), static_cast<int>(width_), static_cast<int>(height_),
           kTailCompositePassName, false);
  BindEmpty2D(kForegroundUnit);
}

HRESULT PetRenderer::RenderFrame(unsigned width, unsigned height, const Frame& frame, int presentType,
                                 int changeClass, bool mouseSettled) {
  return RenderFrame(width, height, frame, presentType, changeClass, mouseSettled, ChangeBoxes{});
}

HRESULT PetRenderer::RenderFrame(unsigned width, unsigned height, const Frame& frame, int presentType,
                                 int changeClass, bool mouseSettled, const ChangeBoxes& tight) {
  if (backFramebuffer_ && width == width_ && height == height_) {
    bool drawn = false;
    const HRESULT hr = TryThreadlessTailFrame(frame, presentType, changeClass, mouseSettled, tight, drawn);
    if (Failed(hr) || drawn) return hr;
  }
  HRESULT hr = surface_->MakeCurrent();
  if (Succeeded(hr)) hr = Resize(width, height);
  if (Failed(hr)) return hr;
  const bool timed = timing_ != nullptr && timing_->frames < 128;
  if (timed) glQueryCounter(timing_->queries[2 * timing_->frames].id(), GL_TIMESTAMP);
  hr = UploadFrame(frame);
  if (Failed(hr)) return hr;

  const FramePlan plan = PlanFrame(frame, static_cast<int>(width), static_cast<int>(height), presentType,
                                   changeClass, mouseSettled, state_, tight);
  // Labels are fixed at the present; one that shows up by then sends the frame through the texture.
  const bool presented = presentType == kRenderAndPresent;
  const bool inWindow = presented && plan.partial && surface_->CanDrawIntoFramebuffer() &&
                        WindowFrameState::DrawIntoWindow(PlanThisPresent(&plan.boxes, Int4{}), Int4{}, shownLabels_);
  if (!inWindow && windowFrame_.TextureBehind()) {
    hr = CatchUpTexture();
    if (Succeeded(hr)) hr = UploadFrame(frame);
    if (Failed(hr)) return hr;
  }
  const GLuint target = inWindow ? surface_->DrawFramebuffer() : backFramebuffer_.id();

  if (plan.bakes != BakeRun::kNone) {
    if (plan.bakes == BakeRun::kAll) PrepareBakedFrame(frame, plan);
    glDisable(GL_SCISSOR_TEST);
    hr = RunBakes(plan.bakes == BakeRun::kAll, frame);
    if (Failed(hr)) return hr;
  }
  // The layered builds read the body layer, which a resize without a new layout leaves behind.
  const bool bodyLayerFits = bodyLayer_.texture && bodyLayer_.width == static_cast<int>(width_) &&
                             bodyLayer_.height == static_cast<int>(height_);
  const SceneBuild build = plan.variant == kVariantNormal
                               ? SceneBuildFor(frame, state_.layered && bodyLayerFits, bakedMouse_)
                               : kSceneGeneral;
  hr = LoadShader(plan.sceneShader, build);  // also the tail foreground's: both draw variant 0
  if (Failed(hr)) return hr;
  const GLuint scene = Program(plan.sceneShader, build);
  hr = UpdateLayers(0, plan.variant == kVariantScratch, plan.partial, state_.layered);
  if (Failed(hr)) return hr;
  if (plan.partial)
    glEnable(GL_SCISSOR_TEST);
  else
    glDisable(GL_SCISSOR_TEST);

  bool composited = false;
  if (plan.partial) {
    SetScissor(plan.boxes.boxes[0]);
    if (plan.tryTailComposite) {
      hr = TryTailComposite(frame, plan.boxes, plan.dirty, build, target, composited);
      if (Failed(hr)) return hr;
    } else {
      composite_.armed = false;
    }
  } else {
    if (plan.clearFirst) {
      glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_.id());
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    composite_.armed = false;
  }
  int parts = 0;
  SceneBuild partBuilds[kMaxChangeBoxes * kMaxBuildParts] = {};
  int shadeRegions = 0;
  unsigned shadeRegionBuilds = 0;
  if (!composited && !plan.partial && !state_.layered && plan.variant == kVariantNormal && shadeRegions_) {
    hr = DrawSceneInRegions(frame, plan.sceneShader, scene, plan.scenePassName, shadeRegions, shadeRegionBuilds);
    if (Failed(hr)) return hr;
  } else if (!composited) {
    const int passes = plan.partial ? plan.boxes.count : 1;
    for (int box = 0; box < passes; ++box) {
      if (!plan.partial) {
        DrawPass(backFramebuffer_.id(), scene, static_cast<int>(width), static_cast<int>(height),
                 plan.scenePassName, true);
        continue;
      }
      if (plan.compositeFitting && ForegroundFits(composite_, frame, plan.boxes.boxes[box])) {
        SetScissor(plan.boxes.boxes[box]);
        DrawTailComposite(target, frame, plan.boxes.boxes[box]);
        composited = true;
        continue;
      }
      const BuildParts split =
          PartsForBuilds(frame, layersCpu_[1 + kRectRestingMouse], build, plan.boxes.boxes[box]);
      for (int part = 0; part < split.count; ++part) {
        hr = LoadShader(plan.sceneShader, split.parts[part].build);
        if (Failed(hr)) return hr;
        SetScissor(split.parts[part].rect);
        DrawPass(target, Program(plan.sceneShader, split.parts[part].build), static_cast<int>(width),
                 static_cast<int>(height), plan.scenePassName, true);
        partBuilds[parts++] = split.parts[part].build;
      }
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hr = TakeGlError();
  if (Failed(hr)) return hr;

  if (timed) {
    glQueryCounter(timing_->queries[2 * timing_->frames + 1].id(), GL_TIMESTAMP);
  }
  if (timing_ != nullptr) ++timing_->frames;
  state_.lastPresentType = presentType;
  lastFrame_ = FrameReport{changeClass, plan.partial, plan.partial ? plan.dirty : Int4{},
                           plan.partial ? plan.boxes.count : 0, composited, true, inWindow, build};
  std::copy(partBuilds, partBuilds + parts, lastFrame_.partBuilds);
  lastFrame_.partCount = parts;
  lastFrame_.shadeRegions = shadeRegions;
  lastFrame_.shadeRegionBuilds = shadeRegionBuilds;
  if (inWindow) windowFrame_.lastFrame = frame;
  if (presented) hr = Present(plan.partial ? &plan.boxes : nullptr, inWindow);
  preparation_.reset();
  TrimAfterFirstDraws();
  return hr;
}

HRESULT PetRenderer::RenderFrame(const Frame& previous, const Frame& current, bool forceFull, bool present) {
  // A new skin changes every pixel while the frame block may stay the same.
  const bool full = forceFull || skinApplied_;
  skinApplied_ = false;
  const int changeClass = full ? kChangeAll : ClassifyFrameChange(previous, current);
  const ChangeBoxes tight = full ? ChangeBoxes{} : BoxesOfChange(previous, current);
  const int presentType = present ? kRenderAndPresent : kRenderOnly;
  if (changeClass == kChangeNothing && presentType != kRenderOnly && state_.compositionMode) {
    lastFrame_ = FrameReport{changeClass, false, Int4{}, 0, false, false};
    return S_OK;
  }
  return RenderFrame(static_cast<unsigned>(current.resolution.x), static_cast<unsigned>(current.resolution.y),
                     current, presentType, changeClass, forceFull, tight);
}

PresentPlan PetRenderer::PlanThisPresent(const ChangeBoxes* changed, const Int4& labels) const {
  if (!surface_->HasDrawable()) return PresentPlan{};
  int drawableWidth = 0, drawableHeight = 0;
  surface_->DrawableSize(drawableWidth, drawableHeight);
  const bool sameSize = drawableWidth == static_cast<int>(width_) && drawableHeight == static_cast<int>(height_);
  return PlanPresent(changed, labels, shownLabels_, drawableWidth, drawableHeight,
                     surface_->CanPresentRegions() && sameSize && presentedWhole_);
}

// The texture gets the last frame drawn into the window, shaded over the rectangles it lags
// behind in: a partial scene, which gives the same pixels as the frames drawn there did.
HRESULT PetRenderer::CatchUpTexture() {
  if (!windowFrame_.TextureBehind()) return S_OK;
  HRESULT hr = surface_->MakeCurrent();
  if (Succeeded(hr)) hr = UploadFrame(windowFrame_.lastFrame);
  const bool bodyLayerFits = bodyLayer_.texture && bodyLayer_.width == static_cast<int>(width_) &&
                             bodyLayer_.height == static_cast<int>(height_);
  const SceneBuild build = SceneBuildFor(windowFrame_.lastFrame, state_.layered && bodyLayerFits, bakedMouse_);
  const int shader = SceneShaderFor(kVariantNormal, state_.defaultShapeVariant, state_.coatPanels);
  if (Succeeded(hr)) hr = LoadShader(shader, build);
  if (Succeeded(hr)) hr = UpdateLayers(0, false, true, state_.layered);
  if (Failed(hr)) return hr;
  glEnable(GL_SCISSOR_TEST);
  SetScissor(windowFrame_.textureBehind);
  DrawPass(backFramebuffer_.id(), Program(shader, build), static_cast<int>(width_), static_cast<int>(height_),
           kPartialScenePassName, true);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hr = TakeGlError();
  if (Succeeded(hr)) windowFrame_.TextureCaughtUp();
  return hr;
}

HRESULT PetRenderer::Present(const ChangeBoxes* changed, bool inWindow, bool tailScreen) {
  if (!surface_->HasDrawable()) {
    const Int4 dirty = changed != nullptr && changed->count > 0 ? changed->Union() : Int4{};
    return surface_->SwapBuffers(changed != nullptr ? &dirty : nullptr);
  }
  const Int4 labels = presentLayer_ != nullptr ? presentLayer_->PrepareOverFrame() : Int4{};
  const PresentPlan plan = PlanThisPresent(changed, labels);
  if (inWindow) {
    const ChangeBoxes drawn = PlanThisPresent(changed, Int4{}).regions;
    if (WindowFrameState::DrawIntoWindow(plan, labels, shownLabels_)) {
      // The frame's rectangles are in the window's back buffer already, with nothing over them.
      lastPresentRegions_ = plan.regions.count;
      const HRESULT hr = tailScreen ? tailScreen_->Present(plan.regions.boxes, plan.regions.count)
                                    : surface_->PresentRegions(plan.regions.boxes, plan.regions.count);
      windowFrame_.DrewIntoWindow(drawn);
      presentedWhole_ = hr == S_OK && presentedWhole_;
      return Failed(hr) ? hr : S_OK;
    }
    windowFrame_.DrewIntoWindow(drawn);
  }
  // What the tail screen drew stays in its own back buffer: this context draws the regions again.
  HRESULT hr = tailScreen ? surface_->MakeCurrent() : S_OK;
  if (Succeeded(hr)) hr = CatchUpTexture();
  if (Failed(hr)) return hr;
  lastPresentRegions_ = plan.regions.count;
  if (!plan.whole && plan.regions.count == 0) return S_OK;  // nothing on screen changes
  int drawableWidth = 0, drawableHeight = 0;
  surface_->DrawableSize(drawableWidth, drawableHeight);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface_->DrawFramebuffer());
  glViewport(0, 0, drawableWidth, drawableHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_.id());
  if (plan.whole) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Both count rows from the bottom; the frame keeps its top-left corner on the window's.
    const GLint top = drawableHeight - static_cast<GLint>(height_);
    glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0, top,
                      static_cast<GLint>(width_), top + static_cast<GLint>(height_), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    // The frame fills the window: each region is copied in place, replacing what the window's
    // back buffer held there (as the clear and the whole copy would).
    for (int i = 0; i < plan.regions.count; ++i) {
      const Int4& r = plan.regions.boxes[i];
      const GLint bottom = static_cast<GLint>(height_) - r.w, top = static_cast<GLint>(height_) - r.y;
      glBlitFramebuffer(r.x, bottom, r.z, top, r.x, bottom, r.z, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface_->DrawFramebuffer());
  if (presentLayer_ != nullptr) {
    hr = presentLayer_->DrawOverFrame(drawableWidth, drawableHeight);
    if (Failed(hr)) return hr;
  }
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  shownLabels_ = labels;
  if (plan.whole) {
    const Int4 dirty = changed != nullptr && changed->count > 0 ? changed->Union() : Int4{};
    hr = surface_->SwapBuffers(changed != nullptr ? &dirty : nullptr);
  } else {
    hr = surface_->PresentRegions(plan.regions.boxes, plan.regions.count);
  }
  // Regions are shown only over a complete picture, which a present that showed nothing breaks.
  presentedWhole_ = hr == S_OK && (plan.whole || presentedWhole_);
  return Failed(hr) ? hr : S_OK;
}

void PetRenderer::SetPresentLayer(PresentLayer* layer) {
  surface_->MakeCurrent();
  presentLayer_ = layer;
}

HRESULT PetRenderer::PresentLastFrame() {
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  if (!backFramebuffer_) return S_OK;
  const ChangeBoxes unchanged;  // only the labels move
  return Present(&unchanged);
}

HRESULT PetRenderer::RepaintWindow() {
  if (!backFramebuffer_ || !surface_->HasDrawable()) return S_OK;
  int drawableWidth = 0, drawableHeight = 0;
  surface_->DrawableSize(drawableWidth, drawableHeight);
  if (drawableWidth != static_cast<int>(width_) || drawableHeight != static_cast<int>(height_)) return S_FALSE;
  const HRESULT hr = surface_->MakeCurrent();
  return Failed(hr) ? hr : Present(nullptr);
}

HRESULT PetRenderer::LayOutStage(Frame& frame, int width, int height, bool defaultShapeVariant) {
  StageLayout layout;
  FitStage(frame, width, height, layout);
  return SetStageLayout(layout, defaultShapeVariant);
}

HRESULT PetRenderer::SetStageLayout(const StageLayout& layout, bool defaultShapeVariant) {
  // The layout changes what a redraw gives: the texture must not lag behind past it.
  if (const HRESULT hr = CatchUpTexture(); Failed(hr)) return hr;
  state_.layered = layout.layered != 0;
  for (int k = 0; k < 4; ++k) {
    const LayoutRect& r = layout.rects[k];
    layersCpu_[1 + k] = Int4{r.x, r.y, r.width, r.height};
  }
  const LayoutRect& head = layout.rects[kRectHead];
  state_.headRect = Int4{head.x, head.y, head.x + head.width, head.y + head.height};
  state_.defaultShapeVariant = defaultShapeVariant;
  state_.bakesDirty = true;
  state_.lastPresentType = 0;
  return S_OK;
}

void PetRenderer::MarkLayersDirty() {
  state_.bakesDirty = true;
  state_.lastPresentType = 0;
}

HRESULT PetRenderer::RenderHitTest(const Frame& frame, int& hitKind, Float4* poses) {
  HRESULT hr = surface_->MakeCurrent();
  if (Succeeded(hr)) hr = LoadShader(203);
  if (Succeeded(hr)) hr = UploadFrame(frame);
  if (Failed(hr)) return hr;
  glDisable(GL_SCISSOR_TEST);
  DrawPass(pickFramebuffer_.id(), Program(203), 4, 1, kInteractionHitPassName, false);
  Float4 texels[4];
  glBindFramebuffer(GL_READ_FRAMEBUFFER, pickFramebuffer_.id());
  glReadPixels(0, 0, 4, 1, GL_RGBA, GL_FLOAT, texels);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  TrimAfterFirstDraws();
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  if (poses != nullptr) {
    poses[0] = texels[0];
    poses[1] = texels[2];
    poses[2] = texels[3];
  }
  hitKind = HitKindFromRecord(texels[0]);
  return S_OK;
}

HRESULT PetRenderer::RenderHitTest(const Frame& frame, HitTestResult& result) {
  Float4 poses[3];
  int hitKind = 0;
  HRESULT hr = RenderHitTest(frame, hitKind, poses);
  if (Failed(hr)) return hr;
  result.hitClass = hitKind;
  result.anchor = poses[0];
  result.bodyPose = poses[1];
  result.facePose = poses[2];
  return S_OK;
}

HRESULT PetRenderer::ApplySkinResources(const SkinResources& skin) {
  HRESULT hr = surface_->MakeCurrent();
  if (Succeeded(hr)) hr = CatchUpTexture();  // with the skin the lagging frames were drawn with
  if (Failed(hr)) return hr;
  const Float4& options = skin.colours[kSkinCoatOptions];
  const bool panels = options.x > 0.5f;
  GlObject coatMap, coatPanels, limbPanels, hindPanels;
  if (!skin.coatMapPath.empty()) {
    hr = LoadSkinTexture(skin.coatMapPath, 2, panels, panels ? coatPanels : coatMap);
    if (Failed(hr)) return hr;
  }
  if (!skin.limbMapPath.empty()) {
    hr = LoadSkinTexture(skin.limbMapPath, 5, true, limbPanels);
    if (Failed(hr)) return hr;
  }
  if (!skin.hindMapPath.empty()) {
    hr = LoadSkinTexture(skin.hindMapPath, 6, true, hindPanels);
    if (Failed(hr)) return hr;
  }
  const bool coatPanelsOn = panels || options.y > 0.5f || limbPanels || hindPanels;
  if (presentLayer_ != nullptr) {
    hr = presentLayer_->Recolour(skin.keyInk);
    if (Failed(hr)) return hr;
  }

  state_.coatPanels = coatPanelsOn;
  coatMap_ = std::move(coatMap);
  coatPanelsTexture_ = std::move(coatPanels);
  limbPanels_ = std::move(limbPanels);
  hindPanels_ = std::move(hindPanels);
  glBindBuffer(GL_UNIFORM_BUFFER, skinBlock_.id());
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof skin.colours, skin.colours.data());
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  // An empty unit holds a transparent 1x1 texture, which every filter reads as (0, 0, 0, 0); the
  // nearest filter there spares a software rasteriser generating and running trilinear or
  // anisotropic sampling code for it.
  BindTexture(kCoatMapUnit, GL_TEXTURE_2D, coatMap_ ? coatMap_.id() : empty2D_.id());
  glBindSampler(kCoatMapUnit, coatMap_ ? borderSampler_.id() : emptySampler_.id());
  BindTexture(kCoatPanelsUnit, GL_TEXTURE_2D_ARRAY, coatPanelsTexture_ ? coatPanelsTexture_.id() : emptyArray_.id());
  glBindSampler(kCoatPanelsUnit, coatPanelsTexture_ ? clampSampler_.id() : emptySampler_.id());
  BindTexture(kLimbPanelsUnit, GL_TEXTURE_2D_ARRAY, limbPanels_ ? limbPanels_.id() : emptyArray_.id());
  glBindSampler(kLimbPanelsUnit, limbPanels_ ? anisotropicSampler_.id() : emptySampler_.id());
  BindTexture(kHindPanelsUnit, GL_TEXTURE_2D_ARRAY, hindPanels_ ? hindPanels_.id() : emptyArray_.id());
  glBindSampler(kHindPanelsUnit, hindPanels_ ? clampSampler_.id() : emptySampler_.id());
  state_.lastPresentType = 0;
  state_.bakesDirty = true;
  skinApplied_ = true;
  ++tailInputsGeneration_;
  return TakeGlError();
}

HRESULT PetRenderer::ReadPixels(unsigned x, unsigned y, unsigned width, unsigned height, std::uint8_t* destination) {
  if (width == 0 || height == 0 || width > width_ || height > height_ || x > width_ - width || y > height_ - height ||
      destination == nullptr)
    return E_INVALIDARG;
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  hr = CatchUpTexture();
  if (Failed(hr)) return hr;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_.id());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               GL_RGBA, GL_UNSIGNED_BYTE, destination);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return TakeGlError();
}

HRESULT PetRenderer::ReadBackBuffer(std::uint8_t* destination, std::size_t byteCount) {
  if (destination == nullptr || width_ == 0 || byteCount / (static_cast<std::size_t>(width_) * 4) < height_)
    return E_INVALIDARG;
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  hr = CatchUpTexture();
  if (Failed(hr)) return hr;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_.id());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA, GL_UNSIGNED_BYTE,
               destination);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  // GL gives the bottom row first.
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> row(stride);
  for (unsigned top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::memcpy(row.data(), destination + top * stride, stride);
    std::memcpy(destination + top * stride, destination + bottom * stride, stride);
    std::memcpy(destination + bottom * stride, row.data(), stride);
  }
  return S_OK;
}

HRESULT PetRenderer::SaveFramePng(const std::string& path) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
  HRESULT hr = ReadPixels(0, 0, width_, height_, pixels.data());
  if (Failed(hr)) return hr;
  const std::vector<std::uint8_t> straight =
      StraightRowsTopFirst(pixels.data(), static_cast<int>(width_), static_cast<int>(height_));
  return WritePngRgba(path, static_cast<int>(width_), static_cast<int>(height_), straight.data());
}

HRESULT PetRenderer::BeginGpuTiming() {
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  auto timing = std::make_unique<GpuTiming>();
  for (GlObject& query : timing->queries) query = NewQuery();
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  timing_ = std::move(timing);
  return S_OK;
}

HRESULT PetRenderer::EndGpuTiming(double (&microseconds)[128]) {
  std::unique_ptr<GpuTiming> timing = std::move(timing_);
  if (timing == nullptr) return E_FAIL;
  HRESULT hr = surface_->MakeCurrent();
  if (Failed(hr)) return hr;
  glFlush();
  if (timing->frames != 128) return E_FAIL;
  auto result = [](const GlObject& query) {
    GLint available = GL_FALSE;
    for (;;) {
      glGetQueryObjectiv(query.id(), GL_QUERY_RESULT_AVAILABLE, &available);
      if (available == GL_TRUE) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(query.id(), GL_QUERY_RESULT, &nanoseconds);
    return nanoseconds;
  };
  double values[128];
  for (int k = 0; k < 128; ++k) {
    const GLuint64 start = result(timing->queries[2 * k]);
    const GLuint64 end = result(timing->queries[2 * k + 1]);
    values[k] = static_cast<double>(end - start) / 1000.0;  // timestamps count nanoseconds
  }
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  std::memcpy(microseconds, values, sizeof values);
  return S_OK;
}

HRESULT PetRenderer::TriggerFrameCapture() { return TriggerRenderDocCapture(); }
