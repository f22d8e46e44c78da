/*
 * Draws the composite in a second GL context that shares no objects with the renderer's, so its
 * inputs cross over as CPU copies. Start sets up the context and begins linking; Ready takes the
 * finished program. CopyInputs runs in the renderer's context and only queues data in copies_ and
 * skinCopy_; the next Draw switches context, turns the queue into textures, samplers and the skin
 * block, then draws the changed boxes. Ready must have returned true before Draw, and Present
 * follows Draw while this context is still current.
 */
#include "pet/render/tail_screen.h"

#include <epoxy/gl.h>

#include <cstring>

#include "pet/render/program_preparation.h"
#include "pet/render/tail_segments_uniform.h"
#include "platform/memory_trim.h"

namespace {

constexpr int kCompositeShader = 213;
constexpr GLuint kFrameBinding = 0, kLayersBinding = 1, kSkinBinding = 2;

struct SamplerUnit {
  int unit;
  GLenum target;
};

// The units the program samples, with the target each is sampled as.
std::vector<SamplerUnit> SampledUnits(GLuint program) {
  // Asks the linked program itself, so the list follows whatever samplers the shader really uses.
  // Uniforms of other types are passed over.
  std::vector<SamplerUnit> units;
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    if (type != GL_SAMPLER_2D && type != GL_SAMPLER_2D_ARRAY) continue;
    GLint unit = 0;
    glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
    units.push_back({unit, type == GL_SAMPLER_2D ? GLenum{GL_TEXTURE_2D} : GLenum{GL_TEXTURE_2D_ARRAY}});
  }
  return units;
}

// Leaves the buffer attached to its indexed binding point, so draws need not bind it again. Later
// glBufferData calls keep the same name and thus the attachment.
GlObject MakeBlock(std::size_t size, GLuint binding) {
  GlObject buffer = NewBuffer();
  glBindBuffer(GL_UNIFORM_BUFFER, buffer.id());
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer.id());
  return buffer;
}

void Upload(const GlObject& buffer, const void* data, std::size_t size, bool orphan) {
  glBindBuffer(GL_UNIFORM_BUFFER, buffer.id());
  // Orphaning gives the buffer new storage, so the driver need not wait for draws still reading
  // the old one, and it may change the size. The other path needs storage already large enough.
  if (orphan)
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), data, GL_DYNAMIC_DRAW);
  else
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

}  // namespace

HRESULT TailScreen::Start(GlSurface& surface, const ShaderFileReader& files, std::unique_ptr<TailScreen>& screen) {
  std::unique_ptr<TailScreen> made(new TailScreen);
  HRESULT hr = surface.CreateThreadlessSurface(made->surface_);
  if (Failed(hr)) return hr;
  ProgramRequest request;
  if (!LinkRequest(files, kCompositeShader, kSceneGeneral, PassInputs{}, request)) return E_FAIL;
  hr = made->surface_->MakeCurrent();
  if (Succeeded(hr)) hr = made->MakeObjects();
  if (Succeeded(hr)) {
    std::vector<std::vector<ProgramRequest>> lanes(1);
    lanes[0].push_back(std::move(request));
    made->preparation_ = ProgramPreparation::Start(*made->surface_, std::move(lanes));
  }
  if (Failed(hr)) {
    made.reset();  // with its context current
  }
  // The renderer's context is restored whether or not setup succeeded; failing to restore it is
  // reported ahead of an earlier error.
  if (const HRESULT back = surface.MakeCurrent(); Failed(back)) return back;
  if (Failed(hr)) return hr;
  screen = std::move(made);
  return S_OK;
}

TailScreen::~TailScreen() {
  // Without a surface no context was made, so there are no GL objects to delete.
  if (surface_ == nullptr) return;
  // GL names mean something only in their own context; deleting them in the renderer's could hit
  // its objects with the same numbers.
  surface_->MakeCurrent();
  preparation_.reset();
  program_ = GlObject();
  for (GlObject& texture : textures_) texture = GlObject();
  for (GlObject& sampler : samplers_) sampler = GlObject();
  for (GlObject* object : {&vertexArray_, &frameBlock_, &layersBlock_, &skinBlock_}) *object = GlObject();
}

HRESULT TailScreen::MakeObjects() {
  vertexArray_ = NewVertexArray();
  frameBlock_ = MakeBlock(sizeof(Frame), kFrameBinding);
  layersBlock_ = MakeBlock(sizeof layersUploaded_, kLayersBinding);
  // The skin block starts empty and gets its real size when UploadCopies first fills it.
  skinBlock_ = MakeBlock(0, kSkinBinding);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return TakeGlError();
}

bool TailScreen::Ready(bool wait) {
  if (program_) return true;
  if (failed_ || preparation_ == nullptr || (!wait && !preparation_->Ready(kCompositeShader, kSceneGeneral)))
    return false;
  HRESULT hr = S_OK;
  // Take happens once: whatever it yields is final, as either program_ or failed_ answers later
  // calls.
  failed_ = !preparation_->Take(kCompositeShader, kSceneGeneral, program_, hr) || Failed(hr) || !program_;
  preparation_.reset();  // its context is gone; the program stays with this one's
  if (failed_) program_ = GlObject();
  return !failed_;
}

HRESULT TailScreen::CopyInputs(GLuint program, int foregroundUnit, GLuint foreground, unsigned generation) {
  // The first call copies everything; after that an unchanged generation limits the work to the
  // foreground unit.
  const bool all = !copiedOnce_ || generation != copiedGeneration_;
  const PassInputs bound = CurrentPassInputs(0, false);
  std::vector<UnitCopy> copies;
  for (const SamplerUnit& sampled : SampledUnits(program)) {
    if (sampled.unit < 0 || sampled.unit >= kPassUnitCount || (!all && sampled.unit != foregroundUnit)) continue;
    const PassInputs::Unit& unit = bound.units[sampled.unit];
    // The foreground comes from the argument, not from what is bound on its unit.
    const GLuint texture = sampled.unit == foregroundUnit        ? foreground
                           : sampled.target == GL_TEXTURE_2D ? unit.texture2D
                                                             : unit.textureArray;
    UnitCopy copy;
    copy.unit = sampled.unit;
    HRESULT hr = ReadTexture(sampled.target, texture, copy.texture);
    if (Failed(hr)) return hr;
    copy.hasSampler = unit.sampler != 0;
    if (copy.hasSampler) ReadSampler(unit.sampler, copy.sampler);
    copies.push_back(std::move(copy));
  }
  std::vector<std::uint8_t> skin;
  if (all) {
    GLint buffer = 0, size = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, kSkinBinding, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, static_cast<GLuint>(buffer));
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
    skin.resize(static_cast<std::size_t>(size));
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, size, skin.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
  }
  const HRESULT hr = TakeGlError();
  // Nothing is stored before this check, so after a failure the old generation stands and the next
  // call copies again.
  if (Failed(hr)) return hr;
  // Copies not made yet are replaced unit by unit; a skin block not made yet stays wanted.
  for (UnitCopy& copy : copies) {
    std::erase_if(copies_, [&copy](const UnitCopy& pending) { return pending.unit == copy.unit; });
    copies_.push_back(std::move(copy));
  }
  if (all) skinCopy_ = std::move(skin);
  copiedOnce_ = true;
  copiedGeneration_ = generation;
  return S_OK;
}

HRESULT TailScreen::UploadCopies() {
  for (const UnitCopy& copy : copies_) {
    HRESULT hr = MakeTextureFrom(copy.texture, textures_[copy.unit]);
    if (Failed(hr)) return hr;
    // An empty object has id 0, which unbinds the sampler and lets the texture's own parameters
    // apply.
    samplers_[copy.unit] = copy.hasSampler ? MakeSamplerFrom(copy.sampler) : GlObject();
    glActiveTexture(GL_TEXTURE0 + copy.unit);
    glBindTexture(copy.texture.target, textures_[copy.unit].id());
    glBindSampler(static_cast<GLuint>(copy.unit), samplers_[copy.unit].id());
  }
  glActiveTexture(GL_TEXTURE0);
  // Cleared only after all units succeeded; an earlier return keeps the queue for the next Draw to
  // retry.
  copies_.clear();
  if (!skinCopy_.empty()) {
    Upload(skinBlock_, skinCopy_.data(), skinCopy_.size(), true);
    skinCopy_.clear();
  }
  return TakeGlError();
}

HRESULT TailScreen::Draw(const Frame& frame, const Int4 (&layers)[5], const ChangeBoxes& boxes, int width,
                         int height) {
  HRESULT hr = surface_->MakeCurrent();
  // The read-back copies, and at the first draw what the driver used to translate the program.
  const bool freeing = !drawnOnce_ || !(copies_.empty() && skinCopy_.empty());
  if (Succeeded(hr) && !(copies_.empty() && skinCopy_.empty())) hr = UploadCopies();
  if (Failed(hr)) return hr;
  Upload(frameBlock_, &frame, sizeof frame, true);  // orphans the old copy
  // The layers seldom need sending again when equal to the last upload, so they are compared with
  // a CPU copy; the flag covers the first draw, when that copy is just zeros.
  if (!layersUploadedOnce_ || std::memcmp(layers, layersUploaded_, sizeof layersUploaded_) != 0) {
    Upload(layersBlock_, layers, sizeof layersUploaded_, false);
    std::memcpy(layersUploaded_, layers, sizeof layersUploaded_);
    layersUploadedOnce_ = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, surface_->DrawFramebuffer());
  glViewport(0, 0, width, height);
  glBindVertexArray(vertexArray_.id());
  glEnable(GL_SCISSOR_TEST);
  for (int i = 0; i < boxes.count; ++i) {
    const Int4& r = boxes.boxes[i];
    // In a frame 200 high, box (10, 20, 50, 60) becomes x 10, y 140, width 40, height 40.
    glScissor(r.x, height - r.w, r.z - r.x, r.w - r.y);  // rows counted from the bottom
    // Chosen per box, since each box may be reached by different tail segments.
    UseTailProgramFor(program_.id(), frame, r);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDisable(GL_SCISSOR_TEST);
  drawnOnce_ = true;
  if (freeing) ReturnFreedMemory();
  return TakeGlError();
}
