#include "pet/render/logic/scene_build.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "pet/behaviour/feedback_slots.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// The baked mouse: its layer moved by the whole pixels of the mouse's offset (one more each way for
// the float product's rounding).
bool BakedMouseReaches(const Frame& frame, const Int4& layer, const Int4& box) {
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const float dx = frame.nativeCamera.x * offset.x, dy = frame.nativeCamera.x * offset.y;
  if (!(std::abs(dx) < 1e6f && std::abs(dy) < 1e6f)) return true;
  const int left = static_cast<int>(std::floor(dx)) - 1, top = static_cast<int>(std::floor(dy)) - 1;
  const int right = static_cast<int>(std::ceil(dx)) + 1, bottom = static_cast<int>(std::ceil(dy)) + 1;
  return Overlap({layer.x + left, layer.y + top, layer.x + layer.z + right, layer.y + layer.w + bottom}, box);
}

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

ElementMask ElementsOf(SceneBuild build) {
  switch (build) {
    case kSceneHeadOnly:
      return kAllElements & ~(ElementBit(kElementTail) | ElementBit(kElementKeyboard) | ElementBit(kElementMouse) |
                              ElementBit(kElementPaws));
    case kSceneWithoutHead: return kAllElements & ~ElementBit(kElementHead);
    case kSceneRegionHead: return ElementBit(kElementRuff) | ElementBit(kElementHead);
    case kSceneRegionDesk:
      return ElementBit(kElementGroundShadow) | ElementBit(kElementTail) | ElementBit(kElementKeyboard) |
             ElementBit(kElementMouse) | ElementBit(kElementPaws);
    case kSceneRegionUpper:
      return ElementBit(kElementBody) | ElementBit(kElementPaws) | ElementBit(kElementRuff) | ElementBit(kElementHead);
    case kSceneRegionLegs:
      return ElementBit(kElementGroundShadow) | ElementBit(kElementTail) | ElementBit(kElementBody) |
             ElementBit(kElementHindLegs) | ElementBit(kElementPaws);
    default: return kAllElements;
  }
}

ElementMask ElementsReaching(const Frame& frame, const Int4& mouseLayer, const Int4& box) {
  ElementMask reaching = 0;
  for (const ElementBox& element : ElementBoxesOf(frame))
    if (element.element != kElementMouse && Overlap(element.box, box)) reaching |= ElementBit(element.element);
  if (BakedMouseReaches(frame, mouseLayer, box)) reaching |= ElementBit(kElementMouse);
  return reaching;
}

SceneBuild SceneBuildForBox(SceneBuild build, ElementMask reaching) {
  if (build != kSceneLayeredBakedMouse) return build;
  for (SceneBuild fewer : {kSceneHeadOnly, kSceneWithoutHead})
    if ((reaching & ~ElementsOf(fewer)) == 0) return fewer;
  return build;
}

SceneBuild SceneBuildForRegion(ElementMask elements) {
  for (SceneBuild build : kSceneRegionBuilds)
    if ((elements & ~ElementsOf(build)) == 0) return build;
  return kSceneGeneral;
}

std::string SceneBuildDefines(SceneBuild build) {
  std::string defines;
  switch (build) {
    case kSceneGeneral:
    case kSceneRegionHead:
    case kSceneRegionDesk:
    case kSceneRegionUpper:
    case kSceneRegionLegs: break;
    case kSceneLayered: defines = "#define PURRKEY_LAYERS_VALID 1\n"; break;
    case kSceneBodyBake: defines = "#define PURRKEY_BAKE_BODY 1\n"; break;
    default: defines = "#define PURRKEY_LAYERS_VALID 1\n#define PURRKEY_BAKED_MOUSE_MATCHES 1\n"; break;
  }
  const std::pair<SceneElement, const char*> switches[] = {
      {kElementGroundShadow, "GROUND_SHADOW"}, {kElementTail, "TAIL"},         {kElementBody, "BODY"},
      {kElementHindLegs, "HIND_LEGS"},         {kElementKeyboard, "KEYBOARD"}, {kElementMouse, "MOUSE"},
      {kElementPaws, "PAWS"},                  {kElementRuff, "RUFF"},         {kElementHead, "HEAD"}};
  const ElementMask elements = ElementsOf(build);
  for (const auto& [element, name] : switches)
    if ((elements & ElementBit(element)) == 0) defines += std::string("#define PURRKEY_NO_") + name + " 1\n";
  return defines;
}
