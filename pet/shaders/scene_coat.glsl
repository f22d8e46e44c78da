// Coat patterns from the skin's maps. A map's red channel weights the skin's first pattern colour,
// its green channel the second, over the region's own colour.
//   coat map (2 tiles): 0 the head, 1 the body, each a window of kCoatSpan stage units centred on
//     the resting head and on the body (835, 520), u to the right, v downwards; in the
//     posed mappings (skinCoatOptions.x >= 1) the head tile follows the head as it turns.
//   limb map (5 slices): forearms (0 the cat's left, 1 its right), front paws (2, 3), the tail (4);
//     u across the limb, v along it from its root to its tip.
//   hind map (6 slices): haunches (0, 1), shins (2, 3), hind feet (4, 5), as the limb map.

const float kCoatSpan = 480.0;

bool HasCoatMap() { return SkinLoaded() && skinInfo.y > 0.5; }
// The coat options need the panel shaders: a skin with any of them is drawn by 208 to 212.
#ifdef PURRKEY_PANELS
bool HasLimbMap() { return SkinLoaded() && skinCoatOptions.z > 0.5; }
bool HasHindMap() { return SkinLoaded() && skinCoatOptions.w > 0.5; }
bool PosedCoat() { return skinCoatOptions.x > 0.5; }
bool PairedCheeks() { return skinCoatOptions.x > 1.5 && skinCoatOptions.x < 2.5; }
bool BellyMap() { return skinCoatOptions.y > 0.5; }
#else
bool PosedCoat() { return false; }
bool PairedCheeks() { return false; }
bool BellyMap() { return false; }
#endif

vec3 CoatColour(vec3 base, vec2 weights) {
  return mix(mix(base, skinPrimary.rgb, weights.x), skinSecondary.rgb, weights.y);
}

// Texture coordinate change per window pixel for a region of `span` stage units.
float CoatGradient(float span) { return 1.0 / (1.2 * nativeCamera.x * span); }

// The maps are painted with soft edges. Where a weight turns over a short distance (a patch's or a
// spot's edge) it is steepened to the pixel, so patches stay crisp at any size; broad gradients (colour
// points fading out, shading) are left as painted. w is the weight at the point; dx and dy its change
// over one texel (central differences, so the slope varies smoothly between texels); a texel spans
// stagePerTexel stage units across (x) and along (y): a limb's tile is stretched along the limb, so
// a slope along it is spread over more stage units.
vec2 CrispWeights(vec2 w, vec2 dx, vec2 dy, vec2 stagePerTexel) {
  vec2 sx = dx / stagePerTexel.x, sy = dy / stagePerTexel.y;
  vec2 slope = sqrt(sx * sx + sy * sy);
  vec2 width = 1.0 / max(slope, vec2(1e-4));  // stage units over which the weight goes from 0 to 1
  vec2 gain = clamp(width / (2.4 * StagePixelSize()), 1.0, 12.0);
  vec2 crisp = vec2(Smooth01((w.x - 0.5) * gain.x + 0.5), Smooth01((w.y - 0.5) * gain.y + 0.5));
  vec2 edge = 1.0 - vec2(Smooth01((width.x - 16.0) / 32.0), Smooth01((width.y - 16.0) / 32.0));
  return mix(w, crisp, edge);
}

#ifdef PURRKEY_PANELS
// Weights of a panel slice at uv moved by `texels`, filtered for a gradient g per pixel.
vec2 PanelSample(sampler2DArray panels, float slice, vec2 uv, vec2 g, vec2 texel, vec2 texels) {
  return textureGrad(panels, vec3(clamp(uv + texels * texel, 0.0, 1.0), slice), vec2(g.x, 0.0), vec2(0.0, g.y)).rg;
}
#endif

// Weights of coat tile `tile` at uv (nothing outside the tile).
vec2 CoatTile(int tile, vec2 uv) {
  if (!HasCoatMap() || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return vec2(0.0);
#ifdef PURRKEY_PANELS
  if (PosedCoat()) {
    float g = CoatGradient(kCoatSpan);
    vec2 texel = 1.0 / vec2(textureSize(coatPanels, 0).xy);
    return CrispWeights(PanelSample(coatPanels, float(tile), uv, vec2(g), texel, vec2(0.0)),
                        0.5 * (PanelSample(coatPanels, float(tile), uv, vec2(g), texel, vec2(1.0, 0.0)) -
                               PanelSample(coatPanels, float(tile), uv, vec2(g), texel, vec2(-1.0, 0.0))),
                        0.5 * (PanelSample(coatPanels, float(tile), uv, vec2(g), texel, vec2(0.0, 1.0)) -
                               PanelSample(coatPanels, float(tile), uv, vec2(g), texel, vec2(0.0, -1.0))),
                        vec2(kCoatSpan) * texel);
  }
#endif
  vec2 texel = 1.0 / vec2(textureSize(coatMap, 0));
  vec2 at = vec2((float(tile) + uv.x) * 0.5, uv.y);
  // the neighbours stay on this tile
  vec2 first = vec2(float(tile) * 0.5, 0.0) + 0.5 * texel, last = vec2((float(tile) + 1.0) * 0.5, 1.0) - 0.5 * texel;
  vec2 w = textureLod(coatMap, at, 0.0).rg;
  vec2 dx = 0.5 * (textureLod(coatMap, clamp(at + vec2(texel.x, 0.0), first, last), 0.0).rg -
                   textureLod(coatMap, clamp(at - vec2(texel.x, 0.0), first, last), 0.0).rg);
  vec2 dy = 0.5 * (textureLod(coatMap, clamp(at + vec2(0.0, texel.y), first, last), 0.0).rg -
                   textureLod(coatMap, clamp(at - vec2(0.0, texel.y), first, last), 0.0).rg);
  return CrispWeights(w, dx, dy, vec2(2.0 * kCoatSpan * texel.x, kCoatSpan * texel.y));
}

vec2 BodyCoat(vec2 stagePoint) { return CoatTile(1, (stagePoint - vec2(835.0, 520.0)) / kCoatSpan + 0.5); }

// Head pattern at head point h (head units) or, unposed, at stage point q.
vec2 HeadCoat(vec2 h, vec2 q) {
  if (!HasCoatMap()) return vec2(0.0);
  vec2 local = PosedCoat() ? h : q - HeadCentreRest();
  vec2 weights = CoatTile(0, local / kCoatSpan + 0.5);
  float cheek = Smooth01((abs(h.x) - 50.0) / 30.0) * Smooth01((h.y - 10.0) / 30.0);
  // paired cheeks: both cheeks show the pattern of the one on the screen's left
  if (PairedCheeks() && cheek > 0.0)
    weights = mix(weights, CoatTile(0, vec2(-abs(local.x), local.y) / kCoatSpan + 0.5), cheek);
  // the cheek band: below it the cheeks stay clear of the pattern
  if (skinPrimary.w > 0.0)
    weights *= 1.0 - cheek * Smooth01((local.y / kCoatSpan + 0.5 - skinPrimary.w) / 0.03);
  return weights;
}

#ifdef PURRKEY_PANELS
vec2 PanelWeights(sampler2DArray panels, float slice, vec2 uv, vec2 span) {
  vec2 g = vec2(CoatGradient(span.x), CoatGradient(span.y));
  vec2 texel = 1.0 / vec2(textureSize(panels, 0).xy);
  vec2 at = clamp(uv, 0.0, 1.0);
  vec2 dx = 0.5 * (PanelSample(panels, slice, at, g, texel, vec2(1.0, 0.0)) - PanelSample(panels, slice, at, g, texel, vec2(-1.0, 0.0)));
  vec2 dy = 0.5 * (PanelSample(panels, slice, at, g, texel, vec2(0.0, 1.0)) - PanelSample(panels, slice, at, g, texel, vec2(0.0, -1.0)));
  return CrispWeights(PanelSample(panels, slice, at, g, texel, vec2(0.0)), dx, dy, span * texel);
}
#endif

// A forearm (part 0) or front paw (part 1) of the side's paw; uv across and along, span in stage
// units; without a limb map the body's pattern continues onto it.
vec2 LimbCoat(int part, float side, vec2 uv, vec2 span, vec2 stagePoint) {
#ifdef PURRKEY_PANELS
  if (HasLimbMap()) return PanelWeights(limbPanels, float(2 * part) + (side > 0.0 ? 0.0 : 1.0), uv, span);
#endif
  return BodyCoat(stagePoint);
}

// A hind part (0 haunch, 1 shin, 2 foot) of one side, as LimbCoat.
vec2 HindCoat(int part, float side, vec2 uv, vec2 span, vec2 stagePoint) {
#ifdef PURRKEY_PANELS
  if (HasHindMap()) return PanelWeights(hindPanels, float(2 * part) + (side > 0.0 ? 0.0 : 1.0), uv, span);
#endif
  return BodyCoat(stagePoint);
}
