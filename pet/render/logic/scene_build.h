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

enum SceneBuild : int {
  kSceneGeneral = 0,           // the layers are read when the frame says they are valid
  kSceneLayered = 1,           // the layers are valid: no live ground shadow, body or hind legs
  kSceneLayeredBakedMouse = 2, // as 1, and the baked mouse stands for the drawn one
  kSceneBodyBake = 3,          // fills the body layer the layered builds read
  kSceneHeadOnly = 4,          // as 2 with only the ruff and the head over the layers
  kSceneWithoutHead = 5,       // as 2 without the head
  kSceneBuildCount = 6,
};

// The painters a build for a box may leave out, as bits.
enum ScenePainter : unsigned {
  kPainterTail = 1u << 0,
  kPainterKeyboard = 1u << 1,
  kPainterMouse = 1u << 2,
  kPainterPaws = 1u << 3,  // the forelegs with their shadows
  kPainterRuff = 1u << 4,
  kPainterHead = 1u << 5,
};
constexpr unsigned kAllScenePainters = (1u << 6) - 1;

// The painters of a build.
unsigned PaintersOf(SceneBuild build);

// The painters that can draw in `box` (left, top, right, bottom) of the frame, drawn with the
// layers at `layerRects` (ground shadow, hind legs, keyboard, resting mouse: left, top, width,
// height). All of them when any value of the frame is not a finite number.
unsigned PaintersReaching(const Frame& frame, const Int4* layerRects, const Int4& box);

// The build for one box of a frame drawn with `build`: the build with the fewest painters that
// has every painter in `reaching`. Only the baked-mouse build has builds for boxes (the live
// mouse's reach is not bounded here).
SceneBuild SceneBuildForBox(SceneBuild build, unsigned reaching);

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

// The lines put in front of a scene shader's source for a build: PURRKEY_LAYERS_VALID and
// PURRKEY_BAKED_MOUSE_MATCHES as above, and PURRKEY_NO_TAIL, _KEYBOARD, _MOUSE, _PAWS, _RUFF and
// _HEAD for each painter the build leaves out (bits 0 to 5 of ScenePainter).
std::string SceneBuildDefines(SceneBuild build);
