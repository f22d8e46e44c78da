// The finished picture of the pet for one pixel: the layers where they are valid, the rest live.

out vec4 fragColor;

bool InRect(ivec2 pixel, ivec4 rect) {
  return pixel.x >= rect.x && pixel.y >= rect.y && pixel.x < rect.x + rect.z && pixel.y < rect.y + rect.w;
}

vec4 LayerTexel(sampler2D layer, ivec4 rect, ivec2 pixel) {
  return InRect(pixel, rect) ? LoadTexel(layer, pixel - rect.xy) : vec4(0.0);
}

// The renderer builds this scene with PURRKEY_LAYERS_VALID when it draws with valid layers (the body
// then comes from its layer too), and adds PURRKEY_BAKED_MOUSE_MATCHES when it knows the baked mouse
// matches the drawn one: on a software rasteriser every branch is paid for, taken or not, so the
// live fallbacks then go. They go from the text, not only as branches that cannot be taken: the GLSL
// linker inlines every call before it drops dead branches, so the live ground shadow, hind legs and
// mouse would still cost each such build's link much of its time and memory. Built with
// PURRKEY_BAKE_BODY it fills that body layer instead.
bool LayersValid() {
#ifdef PURRKEY_LAYERS_VALID
  return true;
#else
  return nativeStage.z != 0;
#endif
}

// Integer pixel offset of the drawn mouse, and whether the baked mouse (row 0 of its layer holds the
// sub-pixel phase it was drawn at) can stand in for it.
bool BakedMouseUsable(out ivec2 shift) {
  vec2 d = nativeCamera.x * MouseOffset();
  vec2 whole = floor(d);
  shift = ivec2(whole);
#ifdef PURRKEY_BAKED_MOUSE_MATCHES
  return true;
#else
  vec2 stored = texelFetch(mouseLayer, ivec2(0, 0), 0).xy;
  return all(lessThanEqual(abs(d - whole - stored), vec2(0.0005))) && all(lessThanEqual(MouseButtons(), vec2(0.0)));
#endif
}

// Builds for small boxes leave out the painters that cannot reach the box: PURRKEY_NO_TAIL,
// PURRKEY_NO_KEYBOARD, PURRKEY_NO_MOUSE, PURRKEY_NO_PAWS (with their shadows), PURRKEY_NO_RUFF and
// PURRKEY_NO_HEAD; builds for frames without layers also PURRKEY_NO_GROUND_SHADOW,
// PURRKEY_NO_BODY and PURRKEY_NO_HIND_LEGS. A painter left out adds nothing there anyway, and none
// reads another's values but the forepaws, which read the body's distance: where the body cannot
// reach, that is the far value its distance search returns outside the body's box.
vec4 ScenePixel(vec2 px) {
  vec2 q = StageFromPixel(px);
  float p = StagePixelSize();
  int steps = CurveSteps();
  bool layered = LayersValid();
  ivec2 pixel = ivec2(floor(px));
  vec3 fur = FurColour();
  vec4 acc = vec4(0.0);
  // The tail composite's foreground has no tail (drawn length -1) and no shadow (backLayer unbound).
#ifdef PURRKEY_NO_GROUND_SHADOW
  acc = vec4(0.0);
#elif defined(PURRKEY_LAYERS_VALID)
  acc = LayerTexel(backLayer, layerRects[0], pixel);
#else
  acc = layered ? LayerTexel(backLayer, layerRects[0], pixel) : GroundShadow(q, p, steps);
#endif
#ifndef PURRKEY_NO_TAIL
  if (nativeTailMeta.x >= 0.0) acc = TailOver(acc, q, p, steps);
#endif
#ifdef PURRKEY_LAYERS_VALID
  vec4 cached = texelFetch(bodyLayer, ivec2(gl_FragCoord.xy), 0);
  float body = cached.w;
  PaintBodyWith(acc, body, cached.rgb, p);
#elif defined(PURRKEY_NO_BODY)
  float body = 1e4;
#else
  float body = BodyDistance(q, p, steps);
  PaintBody(acc, q, body, p, steps, fur);
#endif
  if (layered) PaintPremultiplied(acc, LayerTexel(legLayer, layerRects[1], pixel));
#if !defined(PURRKEY_NO_HIND_LEGS) && !defined(PURRKEY_LAYERS_VALID)
  else PaintHindLegs(acc, q, p, steps, fur);
#endif
#ifndef PURRKEY_NO_KEYBOARD
  if (layered && !KeyboardNeedsLive(q)) PaintPremultiplied(acc, LayerTexel(boardLayerTex, layerRects[2], pixel));
  else PaintPremultiplied(acc, Keyboard(q, p, true));
#endif
#ifndef PURRKEY_NO_MOUSE
  ivec2 shift;
  if (layered && BakedMouseUsable(shift)) {
    ivec4 rect = layerRects[3];
    ivec2 at = pixel - shift;
    if (InRect(at, rect)) PaintPremultiplied(acc, LoadTexel(mouseLayer, at - rect.xy + ivec2(0, 1)));
  }
#if !defined(PURRKEY_LAYERS_VALID) || !defined(PURRKEY_BAKED_MOUSE_MATCHES)
  else {
    // from the stage point, so that the builds without this branch map pixels the same way
    vec2 m = CameraFromStage(q) - kMouseHome - MouseOffset();
    PaintPremultiplied(acc, ComputerMouse(m, 0.7 / nativeCamera.x, steps, MouseButtons()));
  }
#endif
#endif
#ifndef PURRKEY_NO_PAWS
  Paw left = ScenePaw(0), right = ScenePaw(1);
  PaintPawShadow(acc, left, q, p);
  PaintPawShadow(acc, right, q, p);
  PaintPaw(acc, right, q, body, p, steps, fur);
  PaintPaw(acc, left, q, body, p, steps, fur);
#endif
#ifndef PURRKEY_NO_RUFF
  PaintRuff(acc, q, p, fur);
#endif
#ifndef PURRKEY_NO_HEAD
  PaintHead(acc, q, p, steps, fur, HeadPose());
#endif
  return acc;
}

#ifdef PURRKEY_BAKE_BODY
// The body layer: the body's distance and fill colour at every pixel, as the scene computes them.
void main() {
  TranslateOnce();
  vec2 q = StageFromPixel(PixelTopLeft());
  float p = StagePixelSize();
  int steps = CurveSteps();
  float d = BodyDistance(q, p, steps);
  fragColor = vec4(BodyFill(q, d, p, steps, FurColour()), d);
}
#else
void main() {
  TranslateOnce();
  vec4 colour = ScenePixel(PixelTopLeft());
  fragColor = colour.a <= 0.00001 ? vec4(0.0) : colour;
}
#endif
