#include "pet/render/program_preparation.h"

#include <epoxy/gl.h>

#include <atomic>
#include <thread>

#include "pet/behaviour/frame.h"
#include "pet/render/shader_program.h"
#include "pet/skins/skin.h"
#include "platform/memory_trim.h"

namespace {

GlName Binding(GLenum query) {
  GLint name = 0;
  glGetIntegerv(query, &name);
  return static_cast<GlName>(name);
}

GlObject ZeroBuffer(std::size_t size) {
  GlObject buffer = NewBuffer();
  const std::vector<std::uint8_t> zeros(size, 0);
  glBindBuffer(GL_UNIFORM_BUFFER, buffer.id());
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), zeros.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  return buffer;
}

// One draw of the program with the pass's inputs into a 1 x 1 target of the pass's format. The
// blocks are zeros of the right sizes: their values change what is drawn, not the machine code.
void DrawOnce(GlName program, const PassInputs& inputs) {
  GlObject target = NewTexture();
  glBindTexture(GL_TEXTURE_2D, target.id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  const GLenum type = inputs.targetFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(inputs.targetFormat), 1, 1, 0, GL_RGBA, type, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  GlObject framebuffer = NewFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.id(), 0);
  GlObject blocks[3] = {ZeroBuffer(sizeof(Frame)), ZeroBuffer(80), ZeroBuffer(sizeof(SkinConstants))};
  for (GLuint k = 0; k < 3; ++k) glBindBufferBase(GL_UNIFORM_BUFFER, k, blocks[k].id());
  for (int unit = 0; unit < kPassUnitCount; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, inputs.units[unit].texture2D);
    glBindTexture(GL_TEXTURE_2D_ARRAY, inputs.units[unit].textureArray);
    glBindSampler(unit, inputs.units[unit].sampler);
  }
  glActiveTexture(GL_TEXTURE0);
  GlObject vertexArray = NewVertexArray();
  glBindVertexArray(vertexArray.id());
  glViewport(0, 0, 1, 1);
  glUseProgram(program);
  if (inputs.layerQuad)
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  else
    glDrawArrays(GL_TRIANGLES, 0, 3);
  glFinish();
  // Nothing of this context may keep the renderer's textures alive or bound once it is released.
  glUseProgram(0);
  for (int unit = 0; unit < kPassUnitCount; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindSampler(unit, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  TakeGlError();  // a failed draw only leaves the translation to the pass
}

}  // namespace

PassInputs CurrentPassInputs(GlEnum targetFormat, bool layerQuad) {
  PassInputs inputs;
  inputs.targetFormat = targetFormat;
  inputs.layerQuad = layerQuad;
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (int unit = 0; unit < kPassUnitCount; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    inputs.units[unit] = PassInputs::Unit{Binding(GL_TEXTURE_BINDING_2D), Binding(GL_TEXTURE_BINDING_2D_ARRAY),
                                          Binding(GL_SAMPLER_BINDING)};
  }
  glActiveTexture(static_cast<GLenum>(active));
  return inputs;
}

struct ProgramPreparation::Job {
  ProgramRequest request;
  std::unique_ptr<GlSharedContext> context;
  std::thread thread;
  GlObject program;
  bool current = false;  // the context could be made current: the job ran
  HRESULT result = S_OK;
  std::atomic<bool> finished{false};

  void Run() {
    Work();
    finished = true;
  }

  void Work() {
    current = Succeeded(context->MakeCurrent());
    if (!current) return;
    GlObject vertex, pixel;
    const int id = request.id;
    result = CompileShaderSource(request.vertexSource, VertexShaderFor(id), ShaderStage::kVertex, vertex);
    if (Succeeded(result)) result = CompileShaderSource(request.pixelSource, id, ShaderStage::kPixel, pixel);
    if (Succeeded(result)) result = LinkProgram(vertex.id(), pixel.id(), id, program);
    if (Succeeded(result)) DrawOnce(program.id(), request.inputs);
    vertex.Reset();
    pixel.Reset();
    glFinish();
    context->DoneCurrent();
    ReturnFreedMemory();  // the compiler's working memory
  }
};

std::unique_ptr<ProgramPreparation> ProgramPreparation::Start(GlSurface& surface,
                                                              std::vector<ProgramRequest> requests) {
  std::unique_ptr<ProgramPreparation> preparation(new ProgramPreparation);
  // The shared contexts are made here, on the surface's thread, as some platforms require.
  for (ProgramRequest& request : requests) {
    auto job = std::make_unique<Job>();
    if (Failed(surface.CreateSharedContext(job->context))) continue;
    job->request = std::move(request);
    preparation->jobs_.push_back(std::move(job));
  }
  for (auto& job : preparation->jobs_) job->thread = std::thread([raw = job.get()] { raw->Run(); });
  return preparation;
}

ProgramPreparation::~ProgramPreparation() {
  for (auto& job : jobs_)
    if (job->thread.joinable()) job->thread.join();
}

bool ProgramPreparation::Ready(int id, SceneBuild build) const {
  for (const auto& job : jobs_)
    if (job->request.id == id && job->request.build == build && job->thread.joinable()) return job->finished;
  return false;
}

bool ProgramPreparation::Take(int id, SceneBuild build, GlObject& program, HRESULT& hr) {
  for (auto& job : jobs_) {
    if (job->request.id != id || job->request.build != build || !job->thread.joinable()) continue;
    job->thread.join();
    if (!job->current) return false;  // nothing prepared: the caller links it itself
    hr = job->result;
    program = std::move(job->program);
    return true;
  }
  return false;
}
