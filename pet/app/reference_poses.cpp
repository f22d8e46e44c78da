/*
 * Draws each reference pose from a prebuilt frame block, without going through the pet's own
 * update, and saves it as a PNG.
 */
#include "pet/app/reference_poses.h"

#include "pet/base/hresult.h"
#include "pet/render/pet_state.h"

void WriteReferencePoses(PetState& pet, const std::string& outDir) {
  PetRenderer& renderer = *pet.renderer;
  for (const NamedPose& named : ReferencePoses()) {
    StageLayout layout;
    const Frame frame = BuildPoseFrame(named.pose, layout);
    const bool defaultVariant = named.pose.cameraMode == kCameraNormal && IsDefaultShape(named.pose.shape);
    ThrowIfFailed(renderer.SetStageLayout(layout, defaultVariant));
    ThrowIfFailed(renderer.RenderFrame(named.pose.width, named.pose.height, frame, 0, 0, true));
    ThrowIfFailed(renderer.SaveFramePng(outDir + "/" + named.name + ".png"));
  }
  // The renderer's layout now belongs to the last pose, so the remembered stage size is dropped
  // and the layers are marked dirty.
  ForgetStageSize(pet.frameState);
  renderer.MarkLayersDirty();
}
