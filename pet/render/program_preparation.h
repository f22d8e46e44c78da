#pragma once
// Linking the programs a frame is about to need on threads of their own, each on a context that
// shares the renderer's objects, while the renderer's thread goes on with the passes before them.
// A software driver turns a program into machine code at its first draw, for the state of that
// draw (target format, textures and samplers); each thread therefore also draws its program once,
// into a one-pixel target of its own with the textures and samplers the renderer's pass will
// have, and the driver's shader cache then holds that machine code when the pass draws.
// What a pass draws does not change: the program is the one the renderer would link itself, and
// a cache that misses only means the pass translates it again.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pet/render/gl_objects.h"
#include "pet/render/logic/scene_build.h"
#include "pet/render/shader_source.h"
#include "platform/gl_surface.h"

constexpr int kPassUnitCount = 12;  // the texture units the shaders read

// What a pass samples and where it draws, as far as the driver's translation depends on it.
struct PassInputs {
  struct Unit {
    GlName texture2D = 0;
    GlName textureArray = 0;
    GlName sampler = 0;
  };
  GlEnum targetFormat = 0;  // of the colour target; 0: the program is only linked, not drawn
  bool layerQuad = false;   // drawn with vertex shader 202, else 201
  Unit units[kPassUnitCount];
};

// The bindings of the current context, for a pass drawing into targetFormat.
PassInputs CurrentPassInputs(GlEnum targetFormat, bool layerQuad);

struct ProgramRequest {
  int id = 0;
  SceneBuild build = kSceneGeneral;
  std::string vertexSource;  // from BuildShaderSource
  std::string pixelSource;
  PassInputs inputs;
};

// A request to link build `build` of shader `id`; false when a file is missing (LoadShader then
// reports it).
bool LinkRequest(const ShaderFileReader& files, int id, SceneBuild build, const PassInputs& inputs,
                 ProgramRequest& request);

class ProgramPreparation {
 public:
  // Each lane is one thread taking its requests in order, each linked on a context of its own that
  // goes once the link is done, and with it what the driver built for that context (its copy of the
  // program's code), before the draw and the lane's next request. A lane's draws share one context,
  // which goes only when the preparation does, once the renderer's frame is drawn (the textures the
  // requests name must stay as they are until then); without one the lane only links. A lane done
  // with its own requests takes those of other lanes not begun yet, in their order, so that no more
  // requests run at once than there are lanes and none waits behind a busy lane while another is
  // free. A request whose context cannot be made is left out, and the renderer then links its
  // program itself. A lane's first request counts as begun at once. Called on the surface's thread
  // with its context current.
  static std::unique_ptr<ProgramPreparation> Start(GlSurface& surface,
                                                   std::vector<std::vector<ProgramRequest>> lanes);
  // Links the program on a context made for it alone and destroyed before this returns, while the
  // caller waits. What the driver builds for a context at the link (machine code for a default
  // state, which no pass of the renderer draws with) then goes with that context instead of
  // staying with the renderer's for as long as the program lives. False when no such context can
  // be made: the caller then links the program itself. Otherwise hr is the link's result.
  static bool LinkApart(GlSurface& surface, ProgramRequest request, GlObject& program, HRESULT& hr);

  // Skips the requests not yet begun and waits for the ones under way and for the lanes' draw
  // contexts to go; programs not taken are deleted (the surface's context must be current).
  ~ProgramPreparation();
  ProgramPreparation(const ProgramPreparation&) = delete;
  ProgramPreparation& operator=(const ProgramPreparation&) = delete;

  // False when (id, build) was not requested or no thread has begun it yet (a request after the
  // first of its lane; it then never will: the caller links it itself, sooner than after the
  // requests before it). Otherwise waits for it and gives the program, or in hr the failure of its
  // compile or link (with the log written as the renderer's own would be).
  bool Take(int id, SceneBuild build, GlObject& program, HRESULT& hr);

  // Whether (id, build) was requested and its thread is done, so that Take does not wait.
  bool Ready(int id, SceneBuild build);

 private:
  struct Job {
    ProgramRequest request;
    std::unique_ptr<GlSharedContext> context;  // for the link
    GlObject program;
    bool started = false;  // counts as begun: taking it waits for it
    bool claimed = false;  // by a lane's thread, which runs it
    bool dropped = false;  // by the renderer, before it started
    bool ran = false;      // false: its context could not be made current
    bool done = false;
    HRESULT result = S_OK;
  };
  struct Lane {
    std::unique_ptr<GlSharedContext> drawContext;  // when a request draws and it could be made
    std::vector<std::unique_ptr<Job>> jobs;
    std::thread thread;
  };
  ProgramPreparation() = default;
  void Run(Lane& lane);
  // From here on the renderer's thread draws nothing: the lanes may destroy their draw contexts.
  void EndDraws();
  // The lane's next request no thread has claimed, else another lane's; claimed for the caller.
  // Null once there is none, or the preparation is being destroyed.
  Job* NextJob(Lane& lane);
  // Waits for a job under way and returns true, or drops one not begun and returns false.
  bool Claim(Job& job);

  std::mutex mutex_;
  std::condition_variable jobDone_;
  bool cancelled_ = false;
  bool drawsOver_ = false;  // the lanes' draw contexts may go
  std::vector<std::unique_ptr<Lane>> lanes_;
};
