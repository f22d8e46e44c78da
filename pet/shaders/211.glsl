// Scene for the default shape: the shape values are constants here.
#define PURRKEY_DEFAULT_SHAPE
#include "scene_common.glsl"
#include "scene_paths.glsl"
#include "scene_contours.glsl"
#include "scene_coat.glsl"
#include "scene_body.glsl"
#include "scene_tail.glsl"
#include "scene_keyboard.glsl"
#include "scene_mouse.glsl"
#include "scene_paws.glsl"
#include "scene_reaction.glsl"
#include "scene_head.glsl"
#include "scene_main.glsl"
