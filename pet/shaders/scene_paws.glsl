// The forepaws: an arm from each shoulder to a round mitten paw placed by the typing animation
// (handData), resting at the keyboard's back edge when idle; the right paw (on the screen's left)
// also rests on the computer mouse.

struct Paw {
  vec2 shoulder;
  vec2 paw;      // centre of the mitten
  vec2 shadow;   // where it would touch the keys
  float lift;    // 0 on the keys .. 1 fully raised: the pads show
  float side;    // +1 the cat's left paw (screen right), -1 its right paw
  float press;   // engagement over the keyboard
  float desk;    // 0..1 the forearm lies along the desk (reaching for the computer mouse)
  float click;   // 0..1 pressing a mouse button
};

vec2 ShoulderPoint(float side) {
  // at the sides of the chest, below the chin; the body grows upwards with BODY_LENGTH
  float y = 711.0 - (711.0 - 444.0) * (384.0 + BodyRise()) / 384.0;
  float widen = 1.0 + (BodyFullness() - 1.0) * 0.6;
  return vec2(835.0 + side * 76.0 * widen, y);
}

// Attention as the mouse paw uses it: the pointer's liveliness, limited by how far the paw is on.
float MousePawWeight() { return min(max(desktopGaze.z, 0.0), Smooth01(feedback[0].w)); }

Paw TypingPaw(int index) {
  Paw paw;
  paw.side = index == 0 ? 1.0 : -1.0;
  paw.shoulder = ShoulderPoint(paw.side);
  vec4 raised = handData[index * 4];
  vec4 down = handData[index * 4 + 2];
  paw.press = clamp(raised.w, 0.0, 1.0);  // reaches out a little ahead of the engagement
  vec2 rest = vec2(835.0 + paw.side * 62.0, 734.0);
  // the toes strike the key: the mitten lies on the keys behind it, so the struck key's front half
  // and its dip stay in sight below the toes
  vec2 toesBack = vec2(0.0, -38.0 * PawSize());
  vec2 key = StageFromCamera(raised.xy) + toesBack;
  vec2 touch = StageFromCamera(down.xy) + toesBack;
  paw.paw = mix(rest, key, paw.press);
  paw.shadow = mix(rest, touch, paw.press);
  // on a far reach the cat leans into it: the shoulder comes along, so the arm need not stretch
  vec2 reach = paw.paw - paw.shoulder;
  paw.shoulder += reach / max(length(reach), 1.0) * min(max(length(reach) - 300.0, 0.0) * 0.4, 30.0);
  paw.lift = paw.press * clamp((down.y - raised.y) / 40.0, 0.0, 1.0);
  paw.desk = 0.0;
  paw.click = 0.0;
  if (index == 1) {
    // on the mouse the cat leans towards it: the shoulder comes down and out
    float onMouse = MousePawWeight() * (1.0 - paw.press);
    vec2 palm = StageFromCamera(kMouseHome + MouseOffset() + vec2(2.0, -18.0));
    paw.shoulder += vec2(-10.0, 14.0) * onMouse;
    paw.desk = onMouse;
    // a click: the fingers press down on the button
    float click = max(MouseButtons().x, MouseButtons().y) * onMouse;
    palm += vec2(0.0, 5.0) * click;
    paw.click = click;
    paw.paw = mix(paw.paw, palm, onMouse);
    paw.shadow = mix(paw.shadow, palm, onMouse);
  }
  return paw;
}

vec3 PawColour(vec3 fur) { return SkinOr(skinPaw, fur); }

vec3 PadColour() {
#ifdef PURRKEY_PETTING
  return SkinOr(skinPads, kPads);
#else
  return kPads;
#endif
}

// Paints one foreleg: a round shoulder on the side of the chest, a short chubby forearm and a mitten
// paw. bodyDistance is BodyDistance at q: where the upper arm lies on the body it has no outline, so
// the leg grows out of the chest and only the shoulder's outer curve shows.
void PaintPaw(inout vec4 acc, Paw paw, vec2 q, float bodyDistance, float p, int steps, vec3 fur) {
  float scale = PawSize();
  float girth = mix(1.0, scale, 0.5);
  vec2 toPaw = paw.paw - paw.shoulder;
  float reach = length(toPaw);
  vec2 along = toPaw / max(reach, 1e-3);
  vec2 across = vec2(-along.y, along.x);
  vec2 lo = min(paw.shoulder, paw.paw) - 72.0 * scale, hi = max(paw.shoulder, paw.paw) + 72.0 * scale;
  if (any(lessThan(q, lo)) || any(greaterThan(q, hi))) return;
  vec2 wrist = paw.paw - along * 16.0 * scale;
  // the elbow bends outwards, more on a long reach, so the leg never looks like a straight tube
  vec2 elbow = mix(paw.shoulder, wrist, 0.42) +
               across * paw.side * sign(along.y + 0.01) * min(reach * 0.12 + max(reach - 300.0, 0.0) * 0.15, 42.0);
  // on the desk the leg comes down the chest first and the forearm rests flat
  elbow = mix(elbow, vec2(mix(paw.shoulder.x, wrist.x, 0.2), wrist.y - 14.0), paw.desk);
  vec2 nearest = ArcNearest(q, paw.shoulder, elbow, wrist, steps);
  float arm = nearest.x - mix(49.0, 37.0, Smooth01(nearest.y * 1.1)) * girth;
  // the mitten, seen from above: a round paw about a key wide, narrowing a little to the toes at the
  // far end, that squashes a little as it presses the key
  vec2 local = vec2(dot(q - paw.paw, across), dot(q - paw.paw, along));
  float squash = max(paw.press * (1.0 - Smooth01(paw.lift / 0.2)), paw.click);
  vec2 radii = vec2(38.0 * (1.0 + 0.08 * squash), 33.0 * (1.0 - 0.08 * squash) + 3.0 * paw.lift) * scale;
  float mitten = EllipseDistance(vec2(local.x * (1.0 + 0.18 * Smooth01(local.y / radii.y)), local.y), radii);
  float shape = SmoothUnion(arm, mitten, 12.0);
  if (shape > 8.0) return;
  // Where the upper arm lies on the chest its line tapers away towards the shoulder, smoothly along
  // the arm and across the chest's edge, so the leg grows out of the body in the outline's own weight.
  float onBody = Smooth01((-bodyDistance + 4.0) / 24.0);
  float taper = Smooth01((nearest.y - 0.04) / 0.42);
  float line = 4.2 * mix(1.0, taper, onBody);
  Paint(acc, kOutline, Cover(shape - line, p));
  float radius = 40.0 * girth;
  // across the arm: the signed distance from the bent arm's own centre line, so the pattern follows
  // the elbow instead of running off the straight shoulder-to-paw line
  float t = nearest.y;
  vec2 centre = mix(mix(paw.shoulder, elbow, t), mix(elbow, wrist, t), t);
  vec2 tangent = normalize(mix(elbow - paw.shoulder, wrist - elbow, t) + vec2(1e-4, 0.0));
  float offset = dot(q - centre, vec2(-tangent.y, tangent.x));
  vec2 armUv = vec2(0.5 + 0.5 * clamp(offset / radius, -1.0, 1.0), t);
  vec2 pawUv = local / (2.0 * radii) + 0.5;
  // the forearm takes the body's pattern only where it leaves the chest, over a short hand-over, so
  // the two patterns never show through each other along the arm
  vec2 armCoat = mix(BodyCoat(BodyTablePoint(q)), LimbCoat(0, paw.side, armUv, vec2(2.0 * radius, reach), q),
                     Smooth01((t - 0.06) / 0.1));
  vec2 mittenCoat = LimbCoat(1, paw.side, pawUv, 2.0 * radii, q);
  float toMitten = Smooth01((dot(q - paw.shoulder, along) - (reach - radii.y * 1.5)) / 28.0);
  // A paw colour of its own is a sock: it starts at a cuff round the wrist, crisp where the two colours
  // differ clearly (a white sock on dark fur) and blended where the paw is only a shade lighter.
  vec3 forearmBase = SkinLoaded() && skinInfo.z > 0.5 ? PawColour(fur) : fur;
  vec3 pawBase = PawColour(fur);
  float sharp = Smooth01((distance(forearmBase, pawBase) - 0.1) / 0.25);
  float cuff = local.y + radii.y * (1.05 + 0.2 * Smooth01(abs(local.x) / radii.x));
  float toSock = mix(Smooth01(cuff / 28.0 + 0.5), Cover(-cuff, p), sharp);
  vec3 colour = CoatColour(mix(forearmBase, pawBase, toSock), mix(armCoat, mittenCoat, toMitten));
  // rounder: a touch lighter along the upper left of the leg
  float roundness = clamp(dot(q - paw.shoulder, across) * paw.side / radius, -1.0, 1.0);
  colour *= SoftLight(q, vec2(835.0, 520.0), vec2(125.0, 190.0)) * (1.0 - 0.03 * roundness * roundness);
  Paint(acc, Grain(colour, q), Cover(shape + line, p));
  // The paw turns as it rises: the toe creases roll over its front edge, and only then do the pads
  // come round from the heel, so the two never show together. Both stay solid and are cut by the
  // mitten's edge instead of fading.
  float inMitten = Cover(mitten + 5.0 * scale, p);
  float roll = 28.0 * Smooth01(paw.lift / 0.45) * scale;
  if (roll < 17.0 * scale) {
    vec2 c0 = vec2(8.0, 11.0) * scale + vec2(0.0, roll), c1 = vec2(9.5, 24.0) * scale + vec2(0.0, roll);
    float toes = min(SegmentDistance(local, c0 * vec2(-1.0, 1.0), c1 * vec2(-1.0, 1.0)), SegmentDistance(local, c0, c1));
    Paint(acc, kOutline, Cover(toes - 1.9, p) * inMitten);
  }
  float turn = Smooth01((paw.lift - 0.45) / 0.35);
  if (turn > 0.0) {
    vec2 pl = local / scale * 1.45 + vec2(0.0, 44.0 * (1.0 - turn));
    float pad = EllipseDistance(pl - vec2(0.0, 2.0), vec2(14.0, 11.0));
    float toes = min(min(CircleDistance(pl - vec2(-18.0, 18.0), 6.5), CircleDistance(pl - vec2(0.0, 24.0), 7.0)),
                     CircleDistance(pl - vec2(18.0, 18.0), 6.5));
    Paint(acc, PadColour(), Cover(min(pad, toes) * scale / 1.45, p) * inMitten);
  }
}

// Soft shadow of a raised paw on the keys.
void PaintPawShadow(inout vec4 acc, Paw paw, vec2 q, float p) {
  if (paw.lift <= 0.0) return;
  float d = EllipseDistance(q - paw.shadow - vec2(0.0, 6.0), vec2(26.0, 11.0) * PawSize());
  float a = 0.16 * paw.lift * (1.0 - Smooth01((d + 10.0) / 22.0));
  Paint(acc, kOutline, a);
}
