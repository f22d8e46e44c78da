#pragma once
// The scene programs of the normal (not petting) scene come in several builds of the same source.
// The software rasteriser this pet mostly runs on executes both sides of every branch, taken or
// not, so a fallback that a frame cannot need still costs on every pixel. When the layers are
// valid the scene is built without the live drawing of the parts the layers hold (the body's
// distance and fill colour come from a layer the scene program's own body build fills), and when
// the renderer knows the baked computer mouse matches the drawn one, without the live mouse too.
// The boxes of a partial frame are small, and most painters cannot reach a given box: builds for
// boxes leave those painters out.
// Each build draws exactly what the general one draws for the frames it is chosen for.
#include <string>

#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"
#include "pet/render/logic/element_bounds.h"

enum SceneBuild : int {
  kSceneGeneral = 0,           // the layers are read when the frame says they are valid
  kSceneLayered = 1,           // the layers are valid: no live ground shadow, body or hind legs
  kSceneLayeredBakedMouse = 2, // as 1, and the baked mouse stands for the drawn one
  kSceneBodyBake = 3,          // fills the body layer the layered builds read
  kSceneHeadOnly = 4,          // as 2 with only the ruff and the head over the layers
  kSceneWithoutHead = 5,       // as 2 without the head
  // Builds of the general scene for the rectangles of a frame drawn without layers
  // (shade_regions.h), each with only the elements named:
  kSceneRegionHead = 6,        // ruff and head
  kSceneRegionDesk = 7,        // ground shadow, tail, keyboard, mouse and forelegs
  kSceneRegionUpper = 8,       // body, forelegs, ruff and head
  kSceneRegionLegs = 9,        // ground shadow, tail, body, hind legs and forelegs
  kSceneBuildCount = 10,
};

constexpr SceneBuild kSceneRegionBuilds[] = {kSceneRegionHead, kSceneRegionDesk, kSceneRegionUpper,
                                             kSceneRegionLegs};

// What the resting-mouse layer was last baked from: the camera scale and the mouse's offset
// (feedback slot 1) of the frame the bake drew.
struct BakedMouse {
  bool valid = false;
  float scale = 0;
  float offsetX = 0;
  float offsetY = 0;
};

BakedMouse BakedMouseOf(const Frame& frame);

// The build for a frame of the normal scene. The baked mouse is certain to be usable when the
// frame has the bake's scale and offset bit for bit (the same sub-pixel phase, which the layer
// stores to well within the scene's tolerance) and no button is pressed (a pressed button sinks,
// which the bake does not show).
SceneBuild SceneBuildFor(const Frame& frame, bool layered, const BakedMouse& baked);

// The elements a build paints (a build for boxes leaves out some of the tail, keyboard, mouse,
// paws, ruff and head; only the builds for frames without layers leave out the ground shadow, body
// or hind legs, which the layered builds read from their layers).
ElementMask ElementsOf(SceneBuild build);

// The elements that can paint in `box` (left, top, right, bottom) of a frame drawn with the baked
// mouse: as ElementBoxesOf, but the mouse reaches only its layer (`mouseLayer`: left, top, width,
// height) moved by the mouse's offset.
ElementMask ElementsReaching(const Frame& frame, const Int4& mouseLayer, const Int4& box);

// The build for one box of a frame drawn with `build`: the build with the fewest elements that
// has every element in `reaching`. Only the baked-mouse build has builds for boxes (those rely
// on its mouse).
SceneBuild SceneBuildForBox(SceneBuild build, ElementMask reaching);

// The build for a rectangle of a frame drawn without layers whose boxes hold `elements`: the
// first of kSceneRegionBuilds (in the order of their cost per pixel on the software rasteriser)
// that has them all, else the general build.
SceneBuild SceneBuildForRegion(ElementMask elements);

// A rectangle of a box (left, top, right, bottom) and the build that shades it.
struct BuildPart {
  Int4 rect;
  SceneBuild build;
};

constexpr int kMaxBuildParts = 4;

struct BuildParts {
  int count = 0;
  BuildPart parts[kMaxBuildParts];
};

// The box of a frame drawn with `build` cut into at most four rectangles that cover it exactly
// and do not overlap, each shaded by the build for what reaches it (SceneBuildForBox), where the
// cuts along the elements' reach save shading: the rows below the head's reach shaded without the
// head, those above the paws' without them. One part, the whole box, where they do not.
BuildParts PartsForBuilds(const Frame& frame, const Int4& mouseLayer, SceneBuild build, const Int4& box);

// The lines put in front of a scene shader's source for a build: PURRKEY_LAYERS_VALID and
// PURRKEY_BAKED_MOUSE_MATCHES as above, and PURRKEY_NO_GROUND_SHADOW, _TAIL, _BODY, _HIND_LEGS,
// _KEYBOARD, _MOUSE, _PAWS, _RUFF and _HEAD for each element the build leaves out.
std::string SceneBuildDefines(SceneBuild build);
