// Coat patterns from the skin's maps. A map's red channel weights the skin's first pattern colour,
// its green channel the second, over the region's own colour.
//   coat map (2 tiles): 0 the head, 1 the body, each a window of kCoatSpan stage units centred on
//     the resting head (835, 213) and on the body (835, 520), u to the right, v downwards; in the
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

// Weights of coat tile `tile` at uv (nothing outside the tile).
vec2 CoatTile(int tile, vec2 uv) {
  if (!HasCoatMap() || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return vec2(0.0);
#ifdef PURRKEY_PANELS
  if (PosedCoat()) {
    float g = CoatGradient(kCoatSpan);
    return textureGrad(coatPanels, vec3(uv, float(tile)), vec2(g, 0.0), vec2(0.0, g)).rg;
  }
#endif
  return textureLod(coatMap, vec2((float(tile) + uv.x) * 0.5, uv.y), 0.0).rg;
}

vec2 BodyCoat(vec2 stagePoint) { return CoatTile(1, (stagePoint - vec2(835.0, 520.0)) / kCoatSpan + 0.5); }

// Head pattern at head point h (head units) or, unposed, at stage point q.
vec2 HeadCoat(vec2 h, vec2 q) {
  if (!HasCoatMap()) return vec2(0.0);
  vec2 local = PosedCoat() ? h : q - vec2(835.0, 213.0);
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
  return textureGrad(panels, vec3(clamp(uv, 0.0, 1.0), slice), vec2(g.x, 0.0), vec2(0.0, g.y)).rg;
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
