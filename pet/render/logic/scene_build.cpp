#include "pet/render/logic/scene_build.h"

#include <cstring>

#include "pet/behaviour/feedback_slots.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

BakedMouse BakedMouseOf(const Frame& frame) {
  const Float4& offset = frame.feedback[kSlotMousePosition];
  return BakedMouse{true, frame.nativeCamera.x, offset.x, offset.y};
}

SceneBuild SceneBuildFor(const Frame& frame, bool layered, const BakedMouse& baked) {
  if (!layered) return kSceneGeneral;
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const Float4& buttons = frame.feedback[kSlotMouseButtons];
  // Written so that a NaN anywhere keeps the mouse live, where the shader decides for itself.
  const bool released = buttons.x <= 0.0f && buttons.y <= 0.0f;
  const bool asBaked = baked.valid && SameBits(frame.nativeCamera.x, baked.scale) && SameBits(offset.x, baked.offsetX) &&
                       SameBits(offset.y, baked.offsetY);
  return released && asBaked ? kSceneLayeredBakedMouse : kSceneLayered;
}

const char* SceneBuildDefines(SceneBuild build) {
  switch (build) {
    case kSceneLayered: return "#define PURRKEY_LAYERS_VALID 1\n";
    case kSceneLayeredBakedMouse: return "#define PURRKEY_LAYERS_VALID 1\n#define PURRKEY_BAKED_MOUSE_MATCHES 1\n";
    case kSceneBodyBake: return "#define PURRKEY_BAKE_BODY 1\n";
    default: return "";
  }
}
