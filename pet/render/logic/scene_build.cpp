#include "pet/render/logic/scene_build.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "pet/behaviour/feedback_slots.h"
#include "pet/render/logic/change_boxes.h"

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

bool AllFinite(const Frame& frame) {
  const auto* values = reinterpret_cast<const float*>(&frame);
  for (std::size_t i = 0; i < sizeof(Frame) / sizeof(float); ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

Int4 Edges(const Int4& rect) { return {rect.x, rect.y, rect.x + rect.z, rect.y + rect.w}; }

bool AnyOverlaps(const ChangeBoxes& boxes, const Int4& box) {
  for (int i = 0; i < boxes.count; ++i)
    if (Overlap(boxes.boxes[i], box)) return true;
  return false;
}

// The keyboard comes from its layer but near a pressed key, where it is drawn live.
bool KeyboardReaches(const Frame& frame, const Int4& layer, const Int4& box) {
  ChangeBoxes pressed;
  for (int index = 0; index < 2; ++index) AddPressedKeyBox(frame, index, pressed);
  return Overlap(Edges(layer), box) || AnyOverlaps(pressed, box);
}

// The baked mouse: its layer moved by the whole pixels of the mouse's offset (one more each way for
// the float product's rounding).
bool MouseReaches(const Frame& frame, const Int4& layer, const Int4& box) {
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const float dx = frame.nativeCamera.x * offset.x, dy = frame.nativeCamera.x * offset.y;
  if (!(std::abs(dx) < 1e6f && std::abs(dy) < 1e6f)) return true;
  const int left = static_cast<int>(std::floor(dx)) - 1, top = static_cast<int>(std::floor(dy)) - 1;
  const int right = static_cast<int>(std::ceil(dx)) + 1, bottom = static_cast<int>(std::ceil(dy)) + 1;
  const Int4 r = Edges(layer);
  return Overlap({r.x + left, r.y + top, r.z + right, r.w + bottom}, box);
}

bool PawsReach(const Frame& frame, const Int4& box) {
  ChangeBoxes paws;
  for (int index = 0; index < 2; ++index) AddPawBoxes(frame, index, paws);
  return AnyOverlaps(paws, box);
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

unsigned PaintersOf(SceneBuild build) {
  switch (build) {
    case kSceneHeadOnly: return kPainterRuff | kPainterHead;
    case kSceneWithoutHead: return kAllScenePainters & ~kPainterHead;
    default: return kAllScenePainters;
  }
}

unsigned PaintersReaching(const Frame& frame, const Int4* layerRects, const Int4& box) {
  if (!AllFinite(frame)) return kAllScenePainters;
  unsigned painters = 0;
  if (Overlap(TailReach(frame), box)) painters |= kPainterTail;
  if (KeyboardReaches(frame, layerRects[2], box)) painters |= kPainterKeyboard;
  if (MouseReaches(frame, layerRects[3], box)) painters |= kPainterMouse;
  if (PawsReach(frame, box)) painters |= kPainterPaws;
  if (Overlap(RuffBox(frame), box)) painters |= kPainterRuff;
  if (Overlap(PosedHeadBox(frame), box)) painters |= kPainterHead;
  return painters;
}

SceneBuild SceneBuildForBox(SceneBuild build, unsigned reaching) {
  if (build != kSceneLayeredBakedMouse) return build;
  for (SceneBuild fewer : {kSceneHeadOnly, kSceneWithoutHead})
    if ((reaching & ~PaintersOf(fewer)) == 0) return fewer;
  return build;
}

std::string SceneBuildDefines(SceneBuild build) {
  std::string defines;
  switch (build) {
    case kSceneGeneral: break;
    case kSceneLayered: defines = "#define PURRKEY_LAYERS_VALID 1\n"; break;
    case kSceneBodyBake: defines = "#define PURRKEY_BAKE_BODY 1\n"; break;
    default: defines = "#define PURRKEY_LAYERS_VALID 1\n#define PURRKEY_BAKED_MOUSE_MATCHES 1\n"; break;
  }
  static const char* const kLeftOut[] = {"TAIL", "KEYBOARD", "MOUSE", "PAWS", "RUFF", "HEAD"};
  const unsigned painters = PaintersOf(build);
  for (unsigned bit = 0; bit < std::size(kLeftOut); ++bit)
    if ((painters & (1u << bit)) == 0) defines += std::string("#define PURRKEY_NO_") + kLeftOut[bit] + " 1\n";
  return defines;
}
