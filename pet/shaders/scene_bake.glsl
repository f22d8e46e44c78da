// Bakes one cached layer, chosen by nativeStage.x: 0 ground shadow, 1 hind legs, 2 keyboard,
// 3 resting mouse. Texel (u, v) of layer n stands for window pixel layerRects[n].xy + (u, v); the
// mouse layer's row 0 holds instead the sub-pixel phase the mouse is drawn at.

out vec4 fragColor;

vec4 BakeTexel(int layer, ivec2 texel) {
  ivec4 rect = layerRects[layer];
  float p = StagePixelSize();
  int steps = CurveSteps();
  if (layer == 3) {
    vec2 d = nativeCamera.x * MouseOffset();
    vec2 phase = d - floor(d);
    if (texel.y == 0) return vec4(phase, 0.0, 1.0);
    vec2 px = vec2(rect.xy + texel - ivec2(0, 1)) + 0.5;
    vec2 m = CameraFromPixel(px) - kMouseHome - phase / nativeCamera.x;
    return ComputerMouse(m, 0.7 / nativeCamera.x, steps, vec2(0.0));
  }
  vec2 q = StageFromPixel(vec2(rect.xy + texel) + 0.5);
  if (layer == 0) return GroundShadow(q, p, steps);
  if (layer == 1) {
    vec4 acc = vec4(0.0);
    PaintHindLegs(acc, q, p, steps, FurColour());
    return acc;
  }
  return Keyboard(q, p, false);
}

void main() {
  TranslateOnce();
  vec4 colour = BakeTexel(nativeStage.x, ivec2(gl_FragCoord.xy));
  fragColor = colour.a <= 0.00001 ? vec4(0.0) : colour;
}
