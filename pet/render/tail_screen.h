#pragma once
// Tail-only frames drawn on a screen of the software rasteriser without rasteriser threads
// (GlSurface::CreateThreadlessSurface), where such a small frame costs about half the CPU it does
// on the window's own screen, which wakes all of its threads for it. That screen's context shares
// no objects with the renderer's: it links a composite program of its own, on a thread of its own
// so that the tail goes on moving meanwhile, and draws from exact copies of what the renderer's
// composite reads, taken when the renderer renders the foreground again. Each frame it draws goes
// into its own back buffer of the window and is shown from there in the same frame.
#include <memory>
#include <vector>

#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"
#include "pet/render/gl_copies.h"
#include "pet/render/gl_objects.h"
#include "pet/render/logic/change_boxes.h"
#include "pet/render/shader_source.h"
#include "platform/gl_surface.h"

class ProgramPreparation;

class TailScreen {
 public:
  // Makes the context and starts linking the composite program there. Called with the renderer's
  // context current, which is current again on return. E_NOTIMPL when the surface has no such screen.
  static HRESULT Start(GlSurface& surface, const ShaderFileReader& files, std::unique_ptr<TailScreen>& screen);
  // Deletes its objects with its own context current: the caller makes its own current afterwards.
  ~TailScreen();
  TailScreen(const TailScreen&) = delete;
  TailScreen& operator=(const TailScreen&) = delete;

  // The program is linked and taken from its thread; waits for that only when asked. False for
  // good once the link failed.
  bool Ready(bool wait = false);

  // Copies, from the current (renderer's) context, what its composite `program` samples as the
  // units are bound now, with `foreground` on `foregroundUnit`, and the skin block. Besides the
  // foreground, which is copied every time, they are copied again only when `generation` moved.
  HRESULT CopyInputs(GlName program, int foregroundUnit, GlName foreground, unsigned generation);

  // Draws the composite into the window in each box (left, top, right, bottom) of a width x height
  // frame with these frame and layers blocks, and leaves its context current for Present.
  HRESULT Draw(const Frame& frame, const Int4 (&layers)[5], const ChangeBoxes& boxes, int width, int height);
  HRESULT Present(const Int4* rects, int count) { return surface_->PresentRegions(rects, count); }

 private:
  struct UnitCopy {
    int unit = 0;
    TextureCopy texture;
    bool hasSampler = false;
    SamplerCopy sampler;
  };

  TailScreen() = default;
  HRESULT MakeObjects();
  HRESULT UploadCopies();

  std::unique_ptr<GlSurface> surface_;
  std::unique_ptr<ProgramPreparation> preparation_;
  bool failed_ = false;
  GlObject program_;
  GlObject vertexArray_;
  GlObject frameBlock_;
  GlObject layersBlock_;
  GlObject skinBlock_;
  GlObject textures_[12];
  GlObject samplers_[12];
  Int4 layersUploaded_[5]{};
  bool layersUploadedOnce_ = false;
  // Taken from the renderer's context, made in this one at the next draw.
  std::vector<UnitCopy> copies_;
  std::vector<std::uint8_t> skinCopy_;
  bool copiedOnce_ = false;
  unsigned copiedGeneration_ = 0;
  bool drawnOnce_ = false;
};
