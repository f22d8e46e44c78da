#pragma once
// The scene programs of the normal (not petting) scene come in several builds of the same source.
// The software rasteriser this pet mostly runs on executes both sides of every branch, taken or
// not, so a fallback that a frame cannot need still costs on every pixel. When the layers are
// valid the scene is built without the live drawing of the parts the layers hold (the body's
// distance and fill colour come from a layer the scene program's own body build fills), and when
// the renderer knows the baked computer mouse matches the drawn one, without the live mouse too.
// Each build draws exactly what the general one draws for the frames it is chosen for.
#include "pet/behaviour/frame.h"

enum SceneBuild : int {
  kSceneGeneral = 0,           // the layers are read when the frame says they are valid
  kSceneLayered = 1,           // the layers are valid: no live ground shadow, body or hind legs
  kSceneLayeredBakedMouse = 2, // as 1, and the baked mouse stands for the drawn one
  kSceneBodyBake = 3,          // fills the body layer the layered builds read
  kSceneBuildCount = 4,
};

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

// The lines put in front of a scene shader's source for a build.
const char* SceneBuildDefines(SceneBuild build);
