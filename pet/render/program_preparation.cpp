#include "pet/render/program_preparation.h"

#include <epoxy/gl.h>

#include <algorithm>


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

// What a job does first, on its link context.
HRESULT LinkOne(const ProgramRequest& request, GlObject& program) {
  GlObject vertex, pixel;
  const int id = request.id;
  HRESULT hr = CompileShaderSource(request.vertexSource, VertexShaderFor(id), ShaderStage::kVertex, vertex);
  if (Succeeded(hr)) hr = CompileShaderSource(request.pixelSource, id, ShaderStage::kPixel, pixel);
  if (Succeeded(hr)) hr = LinkProgram(vertex.id(), pixel.id(), id, program);
  return hr;
}

std::unique_ptr<ProgramPreparation> ProgramPreparation::Start(GlSurface& surface,
                                                              std::vector<std::vector<ProgramRequest>> lanes) {
  std::unique_ptr<ProgramPreparation> preparation(new ProgramPreparation);
  // What the shared contexts need of the surface's thread is done here; each job's thread makes the context.
  // Any lane may run a request that draws: each gets a draw context when one does.
  const bool draws = std::any_of(lanes.begin(), lanes.end(), [](const std::vector<ProgramRequest>& requests) {
    return std::any_of(requests.begin(), requests.end(),
                       [](const ProgramRequest& request) { return request.inputs.targetFormat != 0; });
  });
  for (std::vector<ProgramRequest>& requests : lanes) {
    auto lane = std::make_unique<Lane>();
    for (ProgramRequest& request : requests) {
      auto job = std::make_unique<Job>();
      if (Failed(surface.CreateSharedContext(job->context))) continue;
      // Its thread is about to begin the first: taking it waits for that instead of linking the
      // program a second time at once beside it.
      job->started = lane->jobs.empty();
      job->request = std::move(request);
      lane->jobs.push_back(std::move(job));
    }
    if (lane->jobs.empty()) continue;
    if (draws && Failed(surface.CreateSharedContext(lane->drawContext)))
      lane->drawContext = nullptr;  // the passes then translate its programs themselves
    preparation->lanes_.push_back(std::move(lane));
  }
  for (auto& lane : preparation->lanes_)
    lane->thread = std::thread([self = preparation.get(), raw = lane.get()] { self->Run(*raw); });
  return preparation;
}

void ProgramPreparation::Run(Lane& lane) {
  bool drew = false;
  while (Job* job = NextJob(lane)) {
    HRESULT result = S_OK;
    GlObject program;
    const bool skip = Failed(job->context->MakeCurrent());
    if (!skip) {
      result = LinkOne(job->request, program);
      // What the link built for its context is more than the draw needs: it goes before the draw
      // and before the lane's next request.
      job->context->Close();
      ReturnFreedMemory();  // the compiler's working memory
      if (Succeeded(result) && job->request.inputs.targetFormat != 0 && lane.drawContext != nullptr &&
          Succeeded(lane.drawContext->MakeCurrent())) {
        DrawOnce(program.id(), job->request.inputs);
        drew = true;
        ReturnFreedMemory();  // the translation's working memory
      }
    }
    std::lock_guard lock(mutex_);
    job->ran = !skip;
    job->result = result;
    job->program = std::move(program);
    job->done = true;
    jobDone_.notify_all();
  }
  if (!drew) return;
  // The draw context sampled the renderer's textures, and the driver keeps views of them for it;
  // destroying the context releases those views while the renderer's draws look up their own in
  // the same lists, which the driver does not guard. It goes once the renderer draws no more.
  {
    std::unique_lock lock(mutex_);
    jobDone_.wait(lock, [this] { return drawsOver_; });
  }
  lane.drawContext->Close();
  ReturnFreedMemory();
}

ProgramPreparation::Job* ProgramPreparation::NextJob(Lane& lane) {
  const auto firstOpen = [](Lane& from) -> Job* {
    for (auto& job : from.jobs)
      if (!job->claimed && !job->dropped) return job.get();
    return nullptr;
  };
  std::lock_guard lock(mutex_);
  if (cancelled_) return nullptr;
  Job* next = firstOpen(lane);
  for (auto it = lanes_.begin(); next == nullptr && it != lanes_.end(); ++it) next = firstOpen(**it);
  if (next != nullptr) next->claimed = next->started = true;
  return next;
}

bool ProgramPreparation::LinkApart(GlSurface& surface, ProgramRequest request, GlObject& program, HRESULT& hr) {
  // What the caller's last draws freed (the translation of a new variant, say) goes back first,
  // so that the link's working memory does not come on top of it.
  ReturnFreedMemory();
  std::vector<std::vector<ProgramRequest>> lanes(1);
  lanes[0].push_back(std::move(request));
  const std::unique_ptr<ProgramPreparation> apart = Start(surface, std::move(lanes));
  if (apart->lanes_.empty()) return false;
  Lane& lane = *apart->lanes_[0];
  Job& job = *lane.jobs[0];
  apart->EndDraws();  // the caller draws nothing while it waits
  lane.thread.join();  // its context is gone with it
  if (!job.ran) return false;
  hr = job.result;
  program = std::move(job.program);
  return true;
}

bool ProgramPreparation::Claim(Job& job) {
  std::unique_lock lock(mutex_);
  if (!job.started) {
    job.dropped = true;
    return false;
  }
  jobDone_.wait(lock, [&job] { return job.done; });
  return job.ran;
}

void ProgramPreparation::EndDraws() {
  std::lock_guard lock(mutex_);
  drawsOver_ = true;
  jobDone_.notify_all();
}

ProgramPreparation::~ProgramPreparation() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  EndDraws();
  for (auto& lane : lanes_)
    if (lane->thread.joinable()) lane->thread.join();
}

bool ProgramPreparation::Take(int id, SceneBuild build, GlObject& program, HRESULT& hr) {
  for (auto& lane : lanes_)
    for (auto& job : lane->jobs) {
      if (job->request.id != id || job->request.build != build || job->request.pixelSource.empty()) continue;
      if (!Claim(*job)) return false;
      hr = job->result;
      program = std::move(job->program);
      job->request.pixelSource.clear();  // taken
      return true;
    }
  return false;
}

bool ProgramPreparation::Ready(int id, SceneBuild build) {
  std::lock_guard lock(mutex_);
  for (auto& lane : lanes_)
    for (auto& job : lane->jobs)
      if (job->request.id == id && job->request.build == build && !job->request.pixelSource.empty()) return job->done;
  return false;
}

bool LinkRequest(const ShaderFileReader& files, int id, SceneBuild build, const PassInputs& inputs,
                 ProgramRequest& request) {
  request = ProgramRequest{id, build, {}, {}, inputs};
  return Succeeded(BuildShaderSource(files, VertexShaderFor(id), ShaderStage::kVertex, request.vertexSource)) &&
         Succeeded(BuildShaderSource(files, id, ShaderStage::kPixel, request.pixelSource,
                                     SceneBuildDefines(build).c_str()));
}
