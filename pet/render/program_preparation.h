#pragma once
// Linking the programs a frame is about to need on threads of their own, each on a context that
// shares the renderer's objects, while the renderer's thread goes on with the passes before them.
// A software driver turns a program into machine code at its first draw, for the state of that
// draw (target format, textures and samplers); each thread therefore also draws its program once,
// into a one-pixel target of its own with the textures and samplers the renderer's pass will
// have, and the driver's shader cache then holds that machine code when the pass draws.
// What a pass draws does not change: the program is the one the renderer would link itself, and
// a cache that misses only means the pass translates it again.
#include <memory>
#include <string>
#include <vector>

#include "pet/render/gl_objects.h"
#include "pet/render/logic/scene_build.h"
#include "platform/gl_surface.h"

constexpr int kPassUnitCount = 12;  // the texture units the shaders read

// What a pass samples and where it draws, as far as the driver's translation depends on it.
struct PassInputs {
  struct Unit {
    GlName texture2D = 0;
    GlName textureArray = 0;
    GlName sampler = 0;
  };
  GlEnum targetFormat = 0;  // of the colour target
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

class ProgramPreparation {
 public:
  // One thread per request; a request whose context cannot be made is dropped, and the renderer
  // then links that program itself. Called on the surface's thread with its context current.
  static std::unique_ptr<ProgramPreparation> Start(GlSurface& surface, std::vector<ProgramRequest> requests);
  // Waits for the threads still running; programs not taken are deleted (the context must be current).
  ~ProgramPreparation();
  ProgramPreparation(const ProgramPreparation&) = delete;
  ProgramPreparation& operator=(const ProgramPreparation&) = delete;

  // False when (id, build) was not requested. Otherwise waits for it and gives the program, or in
  // hr the failure of its compile or link (with the log written as the renderer's own would be).
  bool Take(int id, SceneBuild build, GlObject& program, HRESULT& hr);

  // Whether (id, build) was requested and its thread is done, so that Take does not wait.
  bool Ready(int id, SceneBuild build) const;

 private:
  struct Job;
  ProgramPreparation() = default;
  std::vector<std::unique_ptr<Job>> jobs_;
};
