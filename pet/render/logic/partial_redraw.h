#pragma once
// The decisions of one frame: which scene variant and shader, whether the layers are baked,
// whether only a dirty rectangle is shaded and presented, and which pass names are used.
#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"
#include "pet/render/logic/change_boxes.h"

enum SceneVariant : int {
  kVariantNormal = 0,
  kVariantPetting = 1,
  kVariantScratch = 2,
};

enum PresentType : int {
  kRenderOnly = 0,             // previews and captures read the frame back afterwards
  kRenderAndPresent = 1,
  kRenderPartialAllowed = 2,   // benchmark: partial frames without presenting
  kRenderWithoutComposite = 3, // benchmark: as 2 without the tail composite
};

enum class BakeRun { kNone, kAll, kRestingMouse };

// Renderer state the plan depends on.
struct RenderState {
  bool layered = false;
  bool bakesDirty = true;
  bool defaultShapeVariant = false;
  bool coatPanels = false;
  bool compositionMode = true;
  int lastPresentType = 0;
  Int4 headRect;  // left, top, right, bottom
};

struct FramePlan {
  SceneVariant variant = kVariantNormal;
  BakeRun bakes = BakeRun::kNone;
  bool partial = false;
  ChangeBoxes boxes;            // where a partial frame shades the scene
  Int4 dirty;                   // left, top, right, bottom around the boxes; meaningful when partial
  bool clearFirst = false;      // clear the back buffer before a full scene
  bool tryTailComposite = false;  // a tail-only frame: the composite may draw it (tail_composite.h)
  bool compositeFitting = false;  // tight boxes: each the stored foreground fits is drawn by the composite
  int sceneShader = 204;
  const char* scenePassName = "";
};

SceneVariant SceneVariantOf(const Frame& frame);

// Scene shader by variant and flags: 204/208, 211/212 for the default shape, 205/209 while
// petting or scratching.
int SceneShaderFor(SceneVariant variant, bool defaultShapeVariant, bool coatPanels);

// The scene shader the tail-free foreground and the body layer are rendered with.
int ForegroundShaderFor(bool defaultShapeVariant, bool coatPanels);

int BakeShaderFor(bool coatPanels);

// The partial-redraw rectangle for a change class: the head rectangle, the tail's rectangle for
// a tail-only change, the band under the paws for a paw change.
Int4 DirtyRectFor(const Frame& frame, int changeClass, int width, int height, const Int4& headRect);

// tight: boxes of the change tighter than the class's rectangle (BoxesOfChange), when known; with
// them a frame of class 0 may be partial too.
FramePlan PlanFrame(const Frame& frame, int width, int height, int presentType, int changeClass,
                    bool mouseSettled, const RenderState& state, const ChangeBoxes& tight = {});

// Pass names, also the debug-group texts.
extern const char* const kBakePassNames[4];
extern const char* const kBodyBakePassName;
extern const char* const kTailForegroundPassName;
extern const char* const kTailCompositePassName;
extern const char* const kScratchScenePassName;
extern const char* const kPartialScenePassName;
extern const char* const kScenePassName;
extern const char* const kInteractionHitPassName;
