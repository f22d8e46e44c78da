/*
 * Decides how one frame is drawn without drawing it: the result is a FramePlan built from the
 * frame, the change class and the renderer's state. PlanFrame settles the variant first because
 * only the normal one may be redrawn in part, then the bakes, then the boxes, and picks the shader
 * and pass name last from those results. No state is kept here, so the caller has to pass a
 * RenderState that is current for this frame.
 */
#include "pet/render/logic/partial_redraw.h"

#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/stage_layout.h"

const char* const kBakePassNames[4] = {"Purrkey / Bake ground shadow", "Purrkey / Bake hind legs",
                                       "Purrkey / Bake keyboard", "Purrkey / Bake resting mouse"};
const char* const kBodyBakePassName = "Purrkey / Bake body";
const char* const kTailForegroundPassName = "Purrkey / Bake tail foreground";
const char* const kTailCompositePassName = "Purrkey / Tail composite";
const char* const kScratchScenePassName = "Purrkey / Scratch scene";
const char* const kPartialScenePassName = "Purrkey / Partial scene";
const char* const kScenePassName = "Purrkey / Scene";
const char* const kInteractionHitPassName = "Purrkey / Interaction hit";

SceneVariant SceneVariantOf(const Frame& frame) {
  // Scratching is tested first, so a frame that is petted as well takes the scratch variant.
  if (ReadSlot(frame, kSlotReaction).elapsed > 0) return kVariantScratch;
  if (frame.headPet.w > 0) return kVariantPetting;
  return kVariantNormal;
}

int SceneShaderFor(SceneVariant variant, bool defaultShapeVariant, bool coatPanels) {
  // Petting and scratching share these two shaders, and the default-shape flag plays no part in
  // them.
  if (variant != kVariantNormal) return coatPanels ? 209 : 205;
  if (defaultShapeVariant) return coatPanels ? 212 : 211;
  return coatPanels ? 208 : 204;
}

int ForegroundShaderFor(bool defaultShapeVariant, bool coatPanels) {
  return SceneShaderFor(kVariantNormal, defaultShapeVariant, coatPanels);
}

int BakeShaderFor(bool coatPanels) { return coatPanels ? 210 : 206; }

Int4 DirtyRectFor(const Frame& frame, int changeClass, int width, int height, const Int4& headRect) {
  if (changeClass == kChangeTailOnly) return TailRect(frame);
  if (changeClass == kChangePaws) return Int4{0, PawBandTop(frame), width, height};
  // From PlanFrame only the head class gets here: without tight boxes no other class is partial.
  return headRect;
}

FramePlan PlanFrame(const Frame& frame, int width, int height, int presentType, int changeClass,
                    bool mouseSettled, const RenderState& state, const ChangeBoxes& tight) {
  FramePlan plan;
  plan.variant = SceneVariantOf(frame);
  // A frame that bakes is drawn in full, because partial keeps its false default on this path.
  if (state.layered && (state.bakesDirty || mouseSettled)) {
    plan.bakes = state.bakesDirty ? BakeRun::kAll : BakeRun::kRestingMouse;
  } else {
    const bool partialClass = changeClass == kChangeHead || changeClass == kChangePaws ||
                              changeClass == kChangeTailOnly || tight.count > 0;
    plan.partial = partialClass && presentType != kRenderOnly && state.compositionMode &&
                   state.lastPresentType == presentType && state.layered && plan.variant == kVariantNormal;
  }
  if (plan.partial) {
    if (tight.count > 0)
      plan.boxes = tight;
    else
      plan.boxes.Add(DirtyRectFor(frame, changeClass, width, height, state.headRect));
    // Without a box there is nothing to limit the redraw to, so the plan drops to a full scene;
    // the test below is separate so that this case reaches clearFirst too.
    plan.partial = plan.boxes.count > 0;
  }
  if (plan.partial) {
    plan.dirty = plan.boxes.Union();
    // A tail-only frame's tight boxes are the tail's own rectangles.
    const bool composite = presentType != kRenderWithoutComposite;
    const bool tailOnly = changeClass == kChangeTailOnly;
    plan.tryTailComposite = composite && tailOnly;
    plan.compositeFitting = composite && !tailOnly && tight.count > 0;
  } else {
    plan.clearFirst = state.layered && plan.variant != kVariantScratch;
  }
  plan.sceneShader = SceneShaderFor(plan.variant, state.defaultShapeVariant, state.coatPanels);
  plan.scenePassName = plan.variant == kVariantScratch ? kScratchScenePassName
                       : plan.partial                  ? kPartialScenePassName
                                                       : kScenePassName;
  return plan;
}
