// Tail composite: the cached tail-free foreground where it is opaque; elsewhere the scene's own tail
// painter over the ground shadow layer, under the foreground's translucent edge.
#define PURRKEY_PANELS
#include "scene_common.glsl"
#include "scene_coat.glsl"
#include "scene_tail.glsl"

out vec4 fragColor;

vec4 BackAt(ivec2 pixel) {
  ivec2 texel = pixel - layerRects[0].xy;
  if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, layerRects[0].zw))) return vec4(0.0);
  return LoadTexel(backLayer, texel);
}

// Whether every pixel of this one's 4 x 2 block (two 2 x 2 quads side by side, as llvmpipe shades
// them in one vector) is opaque in the foreground. The anisotropic sampler of the tail's markings
// chooses its filtering for a whole vector from all of its lanes, also from lanes that have left
// the shader, so a pixel may only skip the tail when its whole vector does: then the tail is
// sampled with the same lanes as in the scene. The partner in the other quad is read, the quad's
// four values are gathered with the (per-row and per-column) derivatives; all terms are >= 0, so
// the sum is 0 only when all eight are opaque.
bool BlockOpaque(ivec2 at, float alpha) {
  ivec2 partner = min(at ^ ivec2(2, 0), textureSize(foregroundLayer, 0) - 1);
  float open = (1.0 - alpha) + (1.0 - texelFetch(foregroundLayer, partner, 0).a);
  open += abs(dFdx(open));
  open += abs(dFdy(open));
  return open == 0.0;
}

void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  vec4 fg = texelFetch(foregroundLayer, at, 0);
  if (BlockOpaque(at, fg.a)) {
    fragColor = vec4(fg.rgb, 1.0);
    return;
  }
  vec2 pixel = PixelTopLeft();
  vec4 back = BackAt(ivec2(floor(pixel)));
  vec4 tail = TailOver(back, StageFromPixel(pixel), StagePixelSize(), CurveSteps());
  vec4 colour = tail * (1.0 - fg.a) + fg;
  fragColor = fg.a == 1.0 ? vec4(fg.rgb, 1.0) : colour.a <= 0.00001 ? vec4(0.0) : colour;
}
