#pragma once
// The pet's renderer: owns every GL object, runs the passes of a frame into its back buffer and
// presents it on a GlSurface. All operations report failure as an HRESULT and leave the renderer
// usable for a later attempt. The surface's context is made current by every operation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "pet/base/float4.h"
#include "pet/base/hresult.h"
#include "pet/behaviour/frame.h"
#include "pet/behaviour/frame_renderer.h"
#include "pet/render/gl_objects.h"
#include "pet/render/logic/partial_redraw.h"
#include "pet/render/logic/present_plan.h"
#include "pet/render/logic/scene_build.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_composite.h"
#include "pet/render/shader_source.h"
#include "pet/skins/skin.h"
#include "platform/gl_surface.h"

class PresentLayer;
class ProgramPreparation;
class TailScreen;
struct PassInputs;

// What a skin brings to the GPU.
struct SkinResources {
  SkinConstants colours{};  // the Skin block, as the skin file fills it
  std::string coatMapPath;           // empty: no such map
  std::string limbMapPath;
  std::string hindMapPath;
  KeyInkColors keyInk{0xFFF1D3, 0x263552, 0x83C9F1};
};

// How the last RenderFrame drew.
struct FrameReport {
  int changeClass = 0;
  bool partial = false;
  Int4 dirty;        // left, top, right, bottom when partial: around all boxes
  int boxCount = 0;  // boxes the partial scene was shaded in
  bool composited = false;  // the tail composite drew the frame, or of a frame in boxes some of them
  bool rendered = false;    // false when an unchanged frame was skipped
  bool inWindow = false;    // drawn straight into the window's back buffer, not the frame texture
  SceneBuild sceneBuild = kSceneGeneral;  // the build of the scene program it was drawn with
  int partCount = 0;  // of a partial frame: the rectangles its boxes were shaded in, box by box,
  SceneBuild partBuilds[kMaxChangeBoxes * kMaxBuildParts] = {};  // and the build of each
  int shadeRegions = 0;  // a frame without layers: the rectangles shaded over the cleared frame
  unsigned shadeRegionBuilds = 0;  // and the builds they were shaded with, as bits 1 << SceneBuild
  bool threadless = false;  // drawn on the screen without rasteriser threads (tail_screen.h)
};

// Reads shader files from the program's resources.
ShaderFileReader ProgramShaderFiles();

class PetRenderer : public FrameRenderer {
 public:
  static HRESULT CreateRenderer(std::unique_ptr<GlSurface> surface, std::unique_ptr<PetRenderer>& renderer,
                                ShaderFileReader shaderFiles = ProgramShaderFiles());
  // A renderer drawing off-screen on a headless context of its own.
  static HRESULT CreateHeadless(std::unique_ptr<PetRenderer>& renderer,
                                ShaderFileReader shaderFiles = ProgramShaderFiles());
  ~PetRenderer() override;
  PetRenderer(const PetRenderer&) = delete;
  PetRenderer& operator=(const PetRenderer&) = delete;

  // The frame update's entry: forceFull draws everything (change class 0 and a resting-mouse
  // rebake), otherwise the change is classified from the two blocks; present shows the frame.
  // An unchanged frame that would be presented in composition mode is not rendered at all.
  HRESULT RenderFrame(const Frame& previous, const Frame& current, bool forceFull, bool present) override;
  HRESULT LayOutStage(Frame& frame, int width, int height, bool defaultShapeVariant) override;
  HRESULT SetStageLayout(const StageLayout& layout, bool defaultShapeVariant);
  HRESULT RenderHitTest(const Frame& frame, HitTestResult& result) override;

  // One frame of width x height pixels. presentType: PresentType; changeClass: ChangeClass;
  // mouseSettled rebakes the resting-mouse layer.
  HRESULT RenderFrame(unsigned width, unsigned height, const Frame& frame, int presentType, int changeClass,
                      bool mouseSettled);
  // As above; a partial frame shades only inside the tight boxes when given.
  HRESULT RenderFrame(unsigned width, unsigned height, const Frame& frame, int presentType, int changeClass,
                      bool mouseSettled, const ChangeBoxes& tight);

  // The hit pass at the frame's pickInput. poses, when given, receives texels 0, 2 and 3.
  HRESULT RenderHitTest(const Frame& frame, int& hitKind, Float4* poses);

  // Forces a full rebake and a full present on the next frame.
  void MarkLayersDirty();

  // Frames drawn without layers are shaded only where the scene's elements can paint (on by
  // default); off, everywhere, which gives the same pixels (for comparisons and timing).
  void SetShadeRegions(bool on) { shadeRegions_ = on; }
  // The rectangles are shaded by builds of the scene with only the elements that reach them,
  // linked on threads of their own from the first frame that wants them on; until one is ready its
  // rectangles are shaded by the frame's own build. This waits for them (tests and timing).
  HRESULT FinishShadeRegionBuilds();

  // Tail-only frames are drawn on the screen without rasteriser threads (tail_screen.h) once the
  // renderer's own context composited this many, so that its program is linked well after the
  // first frames' programs.
  static constexpr int kTailScreenAfterComposites = 120;
  // Waits until its program is linked there; false when there is no such screen (tests).
  bool FinishTailScreenProgram();

  // All-or-nothing: on failure nothing of the renderer changes.
  HRESULT ApplySkinResources(const SkinResources& skin);

  // Shows the last rendered frame again with the present layer over it (no shading).
  HRESULT PresentLastFrame();
  // Shows the whole last frame again, with the present layer over it: the window lost what it
  // showed. Nothing when the window's size is not the frame's (the next frame fills it).
  HRESULT RepaintWindow();
  // The layer draws with this renderer's context, which is current on return, as the layer's owner
  // may delete its objects next.
  void SetPresentLayer(PresentLayer* layer);

  // Rectangle with its origin at the frame's bottom-left corner; rows bottom first, R, G, B, A,
  // premultiplied. E_INVALIDARG when it does not lie inside the last frame.
  HRESULT ReadPixels(unsigned x, unsigned y, unsigned width, unsigned height, std::uint8_t* destination);
  // The whole last frame, rows top first, B, G, R, A, premultiplied.
  HRESULT ReadBackBuffer(std::uint8_t* destination, std::size_t byteCount);
  // The whole last frame as a PNG file, straight alpha.
  HRESULT SaveFramePng(const std::string& path);

  // GPU time of the next 128 frames; EndGpuTiming writes microseconds per frame and fails with
  // E_FAIL unless exactly 128 frames were rendered in between.
  HRESULT BeginGpuTiming();
  HRESULT EndGpuTiming(double (&microseconds)[128]);

  // Asks an injected frame debugger to capture the next presented frame; E_FAIL without one.
  HRESULT TriggerFrameCapture();

  unsigned width() const { return width_; }
  unsigned height() const { return height_; }
  bool compositionMode() const { return state_.compositionMode; }
  const std::string& adapterDescription() const { return adapterDescription_; }
  const FrameReport& lastFrame() const { return lastFrame_; }
  bool IsShaderLoaded(int id) const;
  // How many rectangles the last present showed; 0 when it showed the whole window.
  int lastPresentRegions() const { return lastPresentRegions_; }

 private:
  struct LayerTarget {
    GlObject texture;
    GlObject framebuffer;
    int width = 0;
    int height = 0;
    GlEnum format = 0;
  };
  struct GpuTiming {
    GlObject queries[256];
    int frames = 0;
  };

  explicit PetRenderer(std::unique_ptr<GlSurface> surface, ShaderFileReader shaderFiles);
  HRESULT InitDevice();
  HRESULT LoadFixedShaders();
  HRESULT LoadShader(int id, SceneBuild build = kSceneGeneral);
  void TrimAfterFirstDraws();
  GlObject* ProgramSlot(int id, SceneBuild build = kSceneGeneral);
  GlName Program(int id, SceneBuild build = kSceneGeneral) const;

  HRESULT Resize(unsigned width, unsigned height);
  HRESULT UploadFrame(const Frame& frame);
  HRESULT UpdateLayers(int passIndex, bool scratch, bool partial, bool layered);
  void DrawPass(GlName framebuffer, GlName program, int width, int height, const char* name, bool layerQuad);
  // The whole scene of a frame without layers over the cleared back buffer, shaded only in the
  // rectangles its elements can reach, each by the build for its elements when that is linked
  // (else by `program`, the frame's build of `sceneShader`); returns how many, and the builds used.
  HRESULT DrawSceneInRegions(const Frame& frame, int sceneShader, GlName program, const char* name, int& regions,
                             unsigned& builds);
  // The program of a region build when linked or ready from its preparation; 0 otherwise, and
  // `wanted` is set when it is not being prepared either.
  HRESULT RegionProgram(int sceneShader, SceneBuild build, GlName& program, bool& wanted);
  // frame: the block the bakes draw from (uploaded).
  HRESULT RunBakes(bool full, const Frame& frame);
  HRESULT EnsureBakeTargets(bool full);
  // Before a full bake run: links the bake, body bake and scene programs this frame will need on
  // other threads while the bakes draw (pet_renderer_preparation.cpp).
  void PrepareBakedFrame(const Frame& frame, const FramePlan& plan);
  // A program ProgramPreparation linked for the slot: true with its result in hr.
  bool TakePrepared(int id, SceneBuild build, GlObject& slot, HRESULT& hr);
  PassInputs SceneInputs() const;
  HRESULT BakeBody();
  // build: the build of this frame's scene, which the foreground is rendered with too (loaded).
  HRESULT TryTailComposite(const Frame& frame, const ChangeBoxes& boxes, const Int4& dirty, SceneBuild build,
                           GlName target, bool& drawn);
  HRESULT RenderForeground(const Frame& frame, const Int4& dirty, SceneBuild build);
  // The tail under the stored foreground in `box`, the scissor rectangle; the frame is uploaded.
  void DrawTailComposite(GlName target, const Frame& frame, const Int4& box);
  // A tail-only frame that only needs the stored foreground, drawn and presented on the screen
  // without rasteriser threads once that is ready; drawn false leaves the frame to the renderer's
  // own context.
  HRESULT TryThreadlessTailFrame(const Frame& frame, int presentType, int changeClass, bool mouseSettled,
                                 const ChangeBoxes& tight, bool& drawn);
  // After a tail-only frame was composited here: starts the screen without threads when it is
  // due, and gives it copies of what the composite reads for a foreground it has none of.
  void FeedTailScreen();
  // changed: where the frame differs from the last one presented; null for anywhere.
  // inWindow: the frame was drawn into the window's back buffer, by the tail screen's context
  // when tailScreen.
  HRESULT Present(const ChangeBoxes* changed, bool inWindow = false, bool tailScreen = false);
  PresentPlan PlanThisPresent(const ChangeBoxes* changed, const Int4& labels) const;
  // Copies into the frame texture what frames drawn into the window changed.
  HRESULT CatchUpTexture();
  void SetScissor(const Int4& rect);
  void BindLayerTextures();
  void BindEmpty2D(int unit);
  static HRESULT EnsureLayerTarget(LayerTarget& target, int width, int height, GlEnum format);

  std::unique_ptr<GlSurface> surface_;
  ShaderFileReader shaderFiles_;
  bool hasDebugGroups_ = false;
  std::string adapterDescription_;

  GlObject vertexArray_;
  GlObject backBuffer_;
  GlObject backFramebuffer_;
  unsigned width_ = 0;
  unsigned height_ = 0;
  GlObject pickTexture_;
  GlObject pickFramebuffer_;
  GlObject frameBlock_;
  GlObject layersBlock_;
  GlObject skinBlock_;
  GlObject borderSampler_;
  GlObject clampSampler_;
  GlObject anisotropicSampler_;
  GlObject emptySampler_;
  GlObject empty2D_;
  GlObject emptyArray_;

  GlObject vertexShaders_[2];   // 201, 202
  GlObject fixedPrograms_[4];   // 203, 204, 205, 206
  GlObject panelPrograms_[3];   // 208, 209, 210
  GlObject defaultShapePrograms_[2];  // 211, 212 by the coat-panel flag
  GlObject compositeProgram_;   // 213
  GlObject sceneBuilds_[4][kSceneBuildCount - 1];  // 204, 208, 211, 212 built for layered frames

  LayerTarget layers_[4];
  LayerTarget tailForeground_;
  LayerTarget bodyLayer_;  // window-sized: the body's fill colour and distance
  TailCompositeState composite_;
  Int4 layersCpu_[5]{};       // nativeStage, layerRects[4]
  Int4 layersUploaded_[5]{};
  bool layersUploadedOnce_ = false;
  RenderState state_;  // what the frame planner needs to know of the renderer
  BakedMouse bakedMouse_;  // what the resting-mouse layer holds

  GlObject coatMap_;
  GlObject coatPanelsTexture_;
  GlObject limbPanels_;
  GlObject hindPanels_;
  bool skinApplied_ = false;  // since the last frame: the next one is drawn and classed in full
  bool shadeRegions_ = true;
  bool compiledSinceTrim_ = false;  // a program was linked and may have been translated since

  std::unique_ptr<GpuTiming> timing_;
  PresentLayer* presentLayer_ = nullptr;
  Int4 shownLabels_;             // what the present layer covered in the last present
  bool presentedWhole_ = false;  // a whole present since the last resize: the window is complete
  int lastPresentRegions_ = 0;
  WindowFrameState windowFrame_;
  FrameReport lastFrame_;
  std::unique_ptr<ProgramPreparation> preparation_;  // during a frame whose programs are linked elsewhere
  // The region builds being linked, by scene shader; kept until the renderer goes.
  std::map<int, std::unique_ptr<ProgramPreparation>> regionPreparations_;
  std::unique_ptr<TailScreen> tailScreen_;
  bool tailScreenTried_ = false;
  int composites_ = 0;  // tail-only frames composited by the renderer's own context
  unsigned tailInputsGeneration_ = 0;  // moves when a layer or the skin the composite reads may change
  unsigned foregroundRenders_ = 0;
  unsigned tailScreenForeground_ = 0;  // the foreground render the tail screen holds a copy of
};
