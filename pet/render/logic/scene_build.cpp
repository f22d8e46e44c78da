/*
 * Chooses the scene shader build that does the least work for a frame or a rectangle, and writes
 * the defines that make each build. SceneBuildFor picks the build for the whole frame;
 * PartsForBuilds then cuts a box where the elements' reach ends, costs the pieces through Reaches
 * and labels them by SceneBuildForBox. ElementsOf is the one table behind both the choice for a
 * rectangle and SceneBuildDefines, so what a build is chosen for and what its source leaves out
 * stay in step.
 */
#include "pet/render/logic/scene_build.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "pet/behaviour/feedback_slots.h"

namespace {

// Compares bit patterns: 0 and -0 differ here, and a NaN equals one with the same bits.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Overlap(const Int4& a, const Int4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// The baked mouse: its layer moved by the whole pixels of the mouse's offset (one more each way for
// the float product's rounding); the whole window for an offset too far to say.
Int4 BakedMouseReach(const Frame& frame, const Int4& layer) {
  const Float4& offset = frame.feedback[kSlotMousePosition];
  const float dx = frame.nativeCamera.x * offset.x, dy = frame.nativeCamera.x * offset.y;
  // The negated test also sends a NaN to the whole window, and it keeps the casts below within the
  // range of int.
  if (!(std::abs(dx) < 1e6f && std::abs(dy) < 1e6f))
    return {0, 0, static_cast<int>(frame.resolution.x), static_cast<int>(frame.resolution.y)};
  const int left = static_cast<int>(std::floor(dx)) - 1, top = static_cast<int>(std::floor(dy)) - 1;
  const int right = static_cast<int>(std::ceil(dx)) + 1, bottom = static_cast<int>(std::ceil(dy)) + 1;
  // The layer holds a width and height, the result holds edges: an x of 100 and a width of 50 with
  // dx at 2.5 give 101 to 154.
  return {layer.x + left, layer.y + top, layer.x + layer.z + right, layer.y + layer.w + bottom};
}

// The box's area weighted by how dear its build is per pixel (measured on the software
// rasteriser, roughly), plus what one more draw costs, in pixels of the build with everything.
constexpr double kPartCost = 1500;

double BuildWeight(SceneBuild build) {
  switch (build) {
    case kSceneHeadOnly: return 0.5;
    case kSceneWithoutHead: return 0.8;
    default: return 1.0;
  }
}

long long AreaOf(const Int4& r) { return static_cast<long long>(r.z - r.x) * (r.w - r.y); }

// Where each element of a frame drawn with the baked mouse can paint.
class Reaches {
 public:
  Reaches(const Frame& frame, const Int4& mouseLayer) {
    for (const ElementBox& element : ElementBoxesOf(frame))
      if (element.element != kElementMouse) boxes_.push_back(element);
    boxes_.push_back(ElementBox{BakedMouseReach(frame, mouseLayer), kElementMouse});
  }

  ElementMask Reaching(const Int4& rect) const {
    ElementMask reaching = 0;
    for (const ElementBox& element : boxes_)
      if (Overlap(element.box, rect)) reaching |= ElementBit(element.element);
    return reaching;
  }

  SceneBuild BuildOf(const Int4& rect) const { return SceneBuildForBox(kSceneLayeredBakedMouse, Reaching(rect)); }

  // A 100 by 100 box costs 11500 at full weight and 6500 when the head-only build will do.
  double CostOf(const Int4& rect) const {
    return static_cast<double>(AreaOf(rect)) * BuildWeight(BuildOf(rect)) + kPartCost;
  }

  // The cheapest cut of `rect` in two along an edge of a reach; false when no cut is cheaper.
  bool BestCut(const Int4& rect, Int4& first, Int4& second) const {
    // Starting from the uncut cost means a cut must be strictly cheaper to be taken. A 100 by 100
    // box at 11500 is worth halving into a head-only and a headless piece, at 4000 plus 5500.
    double best = CostOf(rect);
    bool found = false;
    auto consider = [&](const Int4& a, const Int4& b) {
      const double cost = CostOf(a) + CostOf(b);
      if (cost >= best) return;
      best = cost;
      first = a;
      second = b;
      found = true;
    };
    for (const ElementBox& element : boxes_) {
      const Int4& edge = element.box;
      // Only edges strictly inside the rectangle cut it, so the cut leaves neither piece with zero
      // width.
      for (int x : {edge.x, edge.z})
        if (x > rect.x && x < rect.z) consider({rect.x, rect.y, x, rect.w}, {x, rect.y, rect.z, rect.w});
      for (int y : {edge.y, edge.w})
        if (y > rect.y && y < rect.w) consider({rect.x, rect.y, rect.z, y}, {rect.x, y, rect.z, rect.w});
    }
    return found;
  }

 private:
  std::vector<ElementBox> boxes_;
};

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
  // A default BakedMouse is not valid, so the mouse stays live until a bake has been recorded.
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
    // The layered builds count as painting all elements, including those they read from layers, so
    // they get no PURRKEY_NO_ line.
    default: return kAllElements;
  }
}

ElementMask ElementsReaching(const Frame& frame, const Int4& mouseLayer, const Int4& box) {
  return Reaches(frame, mouseLayer).Reaching(box);
}

SceneBuild SceneBuildForBox(SceneBuild build, ElementMask reaching) {
  if (build != kSceneLayeredBakedMouse) return build;
  // The order settles ties: a box that only the body reaches fits both, and takes the head-only
  // build, which has the lower weight.
  for (SceneBuild fewer : {kSceneHeadOnly, kSceneWithoutHead})
    if ((reaching & ~ElementsOf(fewer)) == 0) return fewer;
  return build;
}

SceneBuild SceneBuildForRegion(ElementMask elements) {
  // Body and head together fail the first two builds and take kSceneRegionUpper; an empty mask
  // takes the first.
  for (SceneBuild build : kSceneRegionBuilds)
    if ((elements & ~ElementsOf(build)) == 0) return build;
  return kSceneGeneral;
}

BuildParts PartsForBuilds(const Frame& frame, const Int4& mouseLayer, SceneBuild build, const Int4& box) {
  BuildParts result;
  if (build != kSceneLayeredBakedMouse) {
    result.parts[result.count++] = BuildPart{box, build};
    return result;
  }
  const Reaches reaches(frame, mouseLayer);
  Int4 halves[2];
  // The search is greedy: quarters are tried only after a first cut that pays by itself.
  if (!reaches.BestCut(box, halves[0], halves[1])) {
    result.parts[result.count++] = BuildPart{box, reaches.BuildOf(box)};
    return result;
  }
  // Two halves of at most two quarters each give four parts at most, which fills kMaxBuildParts; a
  // third level of cuts would need a larger array.
  for (const Int4& half : halves) {
    Int4 quarters[2];
    if (reaches.BestCut(half, quarters[0], quarters[1])) {
      for (const Int4& quarter : quarters) result.parts[result.count++] = BuildPart{quarter, reaches.BuildOf(quarter)};
    } else {
      result.parts[result.count++] = BuildPart{half, reaches.BuildOf(half)};
    }
  }
  return result;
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
    // The builds for boxes land here as well, since they too rely on the layers and the baked
    // mouse.
    default: defines = "#define PURRKEY_LAYERS_VALID 1\n#define PURRKEY_BAKED_MOUSE_MATCHES 1\n"; break;
  }
  const std::pair<SceneElement, const char*> switches[] = {
      {kElementGroundShadow, "GROUND_SHADOW"}, {kElementTail, "TAIL"},         {kElementBody, "BODY"},
      {kElementHindLegs, "HIND_LEGS"},         {kElementKeyboard, "KEYBOARD"}, {kElementMouse, "MOUSE"},
      {kElementPaws, "PAWS"},                  {kElementRuff, "RUFF"},         {kElementHead, "HEAD"}};
  // kSceneWithoutHead, for one, gets both defines above and then PURRKEY_NO_HEAD.
  const ElementMask elements = ElementsOf(build);
  for (const auto& [element, name] : switches)
    if ((elements & ElementBit(element)) == 0) defines += std::string("#define PURRKEY_NO_") + name + " 1\n";
  return defines;
}
