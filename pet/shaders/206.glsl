// Layer bake.
#include "scene_common.glsl"
#include "scene_paths.glsl"
#include "scene_contours.glsl"
#include "scene_coat.glsl"
#include "scene_body.glsl"
#include "scene_keyboard.glsl"
#include "scene_mouse.glsl"
#include "scene_bake.glsl"
