// Ground shadow, body, belly and hind legs: the parts drawn from the contour table.

vec3 GroundShadowColour() { return kOutline + 0.2 * (kFur - kOutline); }

vec4 GroundShadow(vec2 q, float p, int steps) {
  vec4 bounds = kContours[kPathBoxes + 0];
  float grow = max(4.0 * p, 18.0);
  if (any(lessThan(q, bounds.xy - grow)) || any(greaterThan(q, bounds.zw + grow))) return vec4(0.0);
  float a = PathCoverage(0, q, p, steps);
  return vec4(Grain(GroundShadowColour(), q) * a, a);
}

vec3 BellyColour() { return SkinOr(skinBelly, kCream); }
vec3 CheekColour() { return SkinOr(skinCheek, kCream); }

// Signed distance to the body's contour (its outline runs along the zero line).
float BodyDistance(vec2 q, float p, int steps) { return PathDistance(1, BodyTablePoint(q), p, steps); }

// The body's fill colour at q, the belly patch in it; d is BodyDistance at q.
vec3 BodyFill(vec2 q, float d, float p, int steps, vec3 fur) {
  vec2 t = BodyTablePoint(q);
  // a touch darker towards the lower right, where the body turns away from the light
  vec3 colour = CoatColour(fur, BodyCoat(t)) * SoftLight(t, vec2(835.0, 520.0), vec2(125.0, 190.0));
  colour *= 1.0 - 0.05 * Smooth01(1.0 - (-d - 4.75) / 26.0) * Smooth01((t.x - 835.0) / 90.0 + 0.4);
  float belly = PathCoverage(2, t, p, steps);
  vec3 bellyColour = BellyColour();
  if (BellyMap()) bellyColour = CoatColour(bellyColour, BodyCoat(t));
  bellyColour *= SoftLight(t, vec2(835.0, 560.0), vec2(80.0, 130.0));
  return Grain(mix(colour, bellyColour, belly), q);
}

// Body with its outline, from its distance d and fill colour.
void PaintBodyWith(inout vec4 acc, float d, vec3 fill, float p) {
  if (d > 12.0) return;
  Paint(acc, kOutline, Cover(d - 4.35, p));
  Paint(acc, fill, Cover(d + 4.75, p));
}

void PaintBody(inout vec4 acc, vec2 q, float d, float p, int steps, vec3 fur) {
  if (d > 12.0) return;
  PaintBodyWith(acc, d, BodyFill(q, d, p, steps, fur), p);
}

// Hind foot colours: with a skin that sets them, the foot fades from its base colour to the tip
// colour towards the toes over the fade length, and is fully the tip colour over the dark length.
vec3 HindFootColour(vec2 t, vec3 fur) {
  if (!(SkinLoaded() && skinInfo.w > 0.5)) return fur;
  vec3 base = SkinOr(skinHindFootBase, fur);
  vec3 tip = SkinOr(skinHindFootTip, base);
  vec2 range = skinHindFootRange.x > 0.0 ? skinHindFootRange.xy : vec2(91.0, 42.0);
  // how far along the foot the point is, from the ankle's 17 heights (in stage units past the ankle)
  float u = 0.0;
  for (int i = 0; i < 16; ++i) {
    float y0 = kContours[kFootHeights + i].x, y1 = kContours[kFootHeights + i + 1].x;
    if (t.y >= y0) u = (float(i) + clamp((t.y - y0) / max(y1 - y0, 1e-3), 0.0, 1.0)) / 16.0;
  }
  float fromToe = (1.0 - u) * 91.0 + abs(t.x - 697.0) * 0.25;
  float w = 1.0 - Smooth01((fromToe - range.y) / max(range.x - range.y, 1.0));
  return mix(base, tip, w);
}

vec3 HindShinColour(vec2 t, vec3 fur) {
  vec3 shin = SkinOr(skinHindShin, fur);
  return mix(fur, shin, Smooth01((t.y - 590.0) / 70.0));
}

// One hind leg (paths first to first + 3: haunch, its folds, foot, its folds), in path order.
void PaintHindLeg(inout vec4 acc, int first, vec2 q, float p, int steps, vec3 fur) {
  float side = PathSide(first);
  vec2 thigh = LegTablePoint(q, side, false);
  vec2 foot = LegTablePoint(q, side, true);
  // as if on the left (side -1): the right leg is mirrored about the centre line
  vec2 thighLocal = vec2(835.0 - side * (thigh.x - 835.0), thigh.y);
  vec2 footLocal = vec2(835.0 - side * (foot.x - 835.0), foot.y);
  // the light comes from the upper left on both legs
  vec2 mirror = vec2(-side, 1.0);
  float a = PathCoverage(first, thigh, p, steps);
  if (a > 0.0) {
    // the haunch's pattern gives way to the shin's towards the ground
    vec2 uv = vec2((thighLocal.x - 625.0) / 141.0, (thighLocal.y - 488.0) / 213.0);
    vec2 haunch = HindCoat(0, side, uv, vec2(141.0, 213.0), thigh);
    vec2 shin = HindCoat(1, side, vec2(uv.x, (uv.y - 0.5) * 2.0), vec2(141.0, 106.0), thigh);
    vec2 weights = mix(haunch, shin, Smooth01((uv.y - 0.5) / 0.2));
    vec3 colour = CoatColour(HindShinColour(thighLocal, fur), weights);
    colour *= SoftLight(thigh, vec2(835.0, 0.0) + mirror * vec2(690.0 - 835.0, 585.0), vec2(75.0, 110.0));
    Paint(acc, Grain(colour, q), a);
  }
  Paint(acc, kOutline, PathCoverage(first + 1, thigh, p, steps));
  a = PathCoverage(first + 2, foot, p, steps);
  if (a > 0.0) {
    vec2 uv = vec2((footLocal.x - 628.0) / 138.0, (footLocal.y - 652.0) / 72.0);
    vec3 colour = CoatColour(HindFootColour(footLocal, fur), HindCoat(2, side, uv, vec2(138.0, 72.0), foot));
    colour *= SoftLight(foot, vec2(835.0, 0.0) + mirror * vec2(697.0 - 835.0, 688.0), vec2(70.0, 36.0));
    Paint(acc, Grain(colour, q), a);
  }
  Paint(acc, kOutline, PathCoverage(first + 3, foot, p, steps));
}

void PaintHindLegs(inout vec4 acc, vec2 q, float p, int steps, vec3 fur) {
  if (q.y < 470.0 || q.y > 750.0) return;
  if (q.x < 835.0) PaintHindLeg(acc, 3, q, p, steps, fur);
  else PaintHindLeg(acc, 7, q, p, steps, fur);
}

// Long hair: a ruff on the chest under the chin, over the tops of the forelegs: a mantle that comes
// out from under the cheeks and ends in five rounded tufts, the middle ones longest. Signed distance,
// negative inside; far away without long hair.
float RuffDistance(vec2 q) {
  if (!LongHair()) return 1e4;
  float chin = HeadCentreRest().y + 136.0 * HeadSize();
  float widen = 1.0 + (BodyFullness() - 1.0) * 0.5;
  vec2 r = q - vec2(835.0, chin);
  if (abs(r.x) > 200.0 * widen || r.y < -90.0 || r.y > 160.0) return 1e4;
  r.x /= widen;
  float d = EllipseDistance(r, vec2(182.0, 72.0));
  // five tufts along the lower edge, the middle one longest, the outer ones swept outwards
  for (int i = 0; i < 5; ++i) {
    float u = float(i) - 2.0;
    float a = 0.2 * u;
    vec2 t = Rotation(a) * (r - vec2(u * 68.0, 96.0 - 12.0 * u * u));
    // each tuft narrows to a soft point
    t.x *= 1.0 + 0.45 * Smooth01(t.y / 50.0);
    d = SmoothUnion(d, EllipseDistance(t, vec2(38.0, 50.0) * (1.0 - 0.07 * abs(u))), 4.0);
  }
  return d * mix(1.0, widen, 0.5);
}

void PaintRuff(inout vec4 acc, vec2 q, float p, vec3 fur) {
  float d = RuffDistance(q);
  if (d > 8.0) return;
  float chin = HeadCentreRest().y + 136.0 * HeadSize();
  // the coat's own cream, lightest under the chin and a little warmer towards the tufts' ends
  vec2 u = (q - vec2(835.0, chin)) / vec2(150.0, 110.0);
  float deep = Smooth01(0.35 * abs(u.x) + 0.55 * u.y);
  vec3 colour = mix(CheekColour(), fur, 0.12 + 0.28 * deep);
  colour *= 1.0 - 0.05 * Smooth01(1.0 - (-d) / 22.0) * Smooth01(u.y * 1.5);
  colour *= SoftLight(q, vec2(835.0, chin + 30.0), vec2(140.0, 90.0));
  Paint(acc, kOutline, Cover(d - 4.3, p));
  Paint(acc, Grain(colour, q), Cover(d + 4.3, p));
}
