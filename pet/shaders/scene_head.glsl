// The head: ears, face, eyes, nose, mouth. Drawn in head units: the default head's own coordinates,
// origin at the head's centre, scaled by HEAD_SIZE and turned with the pose.

struct Head {
  vec2 centre;    // stage
  vec2 pivot;     // stage point the head turns about (the neck)
  float angle;    // radians
  float scale;
  vec2 face;      // how far the features turn towards the focused key, head units
  float lid;      // upper lids 0 open .. 1 closed
  vec2 gaze;      // pupil direction, length below 1
  float happy;    // 0..1 eyes closed in contentment (petting)
  float startle;  // 0..1 the reaction's squint and open mouth
  vec2 stroke;    // petting: fur pushed along by the hand, head units
  vec2 anchor;    // petting: where the hand is, head units
};

vec2 HeadLocal(vec2 q, Head head) {
  return (Rotation(-head.angle) * (q - head.pivot) + head.pivot - head.centre) / head.scale;
}


vec2 EyeCentre(float side, Head head) { return vec2(side * 252.0 * EyeSpacing(), 12.0) + head.face; }

vec3 CheekColour() { return SkinOr(skinCheek, kCream); }

Head HeadPose() {
  Head head;
  head.scale = HeadSize();
  head.centre = HeadCentreRest();
  head.pivot = vec2(835.0, head.centre.y + 150.0 * head.scale);
  float focus = clamp(keyFocus.z, 0.0, 1.0);
  float towards = clamp((keyFocus.x - 792.0) / 330.0, -1.0, 1.0);
  head.angle = -0.06 * towards * focus;
  head.face = vec2(10.0 * towards, 7.0) * focus;
  float attention = desktopGaze.z < 0.0 ? 1.0 : clamp(desktopGaze.z, 0.0, 1.0);
  head.lid = max(clamp(clockInput.z, 0.0, 1.0), 0.42 * (1.0 - attention));
  // pupils turn towards the eye target, a point in window units with y upwards
  vec2 eyes = PixelFromCamera(CameraFromStage(head.centre + vec2(0.0, 16.0) * head.scale));
  vec2 target = vec2(eyeCursor.x, 1.0 - eyeCursor.y) * resolution.xy;
  vec2 toward = (target - eyes) / (1.2 * nativeCamera.x);
  head.gaze = eyeCursor.z < 0.0 ? vec2(0.0, 0.3) : toward / (length(toward) + 240.0);
  head.happy = 0.0;
  head.startle = 0.0;
  head.stroke = vec2(0.0);
  head.anchor = vec2(0.0);
#ifdef PURRKEY_PETTING
  if (headPet.w > 0.0) {
    float pet = clamp(headPet.x, 0.0, 1.0);
    head.angle = petBodyPose.z * (1.0 - pet) + atan(petAnchor.w, petAnchor.z) * 1.0;
    head.happy = Smooth01(headPet.w * 1.4) * pet;
    head.gaze = mix(head.gaze, petFacePose.xy, pet);
    head.anchor = petAnchor.xy;
    head.stroke = vec2(16.0 * headPet.y, 5.0 * pet + 3.0 * headPet.z);
  }
  float reaction = feedback[14].x;
  if (reaction > 0.0) {
    float u = reaction / 0.9823809;
    head.startle = Smooth01(u / 0.12) * Smooth01((1.0 - u) / 0.25);
    head.lid = max(head.lid, 0.55 * head.startle);
  }
#endif
  return head;
}

// Ear of one side as (outer distance, inner-ear distance), head units.
vec2 EarDistance(vec2 h, float side, Head head) {
  vec2 e = vec2(h.x * side, h.y);
  float size = EarSize();
  float theta = 0.7 * EarSpacing();
  float phi = theta * 0.82 + 0.06 + 0.16 * head.happy;
  vec2 axis = vec2(sin(phi), -cos(phi));
  vec2 across = vec2(-axis.y, axis.x);
  vec2 base = vec2(sin(theta) * 150.0, -cos(theta) * 124.0 - 6.0);
  float height = 136.0 * size * (1.0 - 0.08 * head.happy);
  float halfBase = 80.0 * size;
  float round = mix(30.0, 5.0, clamp(EarSharpness() / 0.8, 0.0, 1.0)) * size;
  vec2 tip = base + axis * (height - 1.6 * round);
  vec2 b0 = base - across * (halfBase - round) - axis * 10.0;
  vec2 b1 = base + across * (halfBase - round) - axis * 10.0;
  float outer = TriangleDistance(e, b0, b1, tip) - round;
  vec2 innerTip = base + axis * (height * 0.78 - round);
  vec2 i0 = base - across * halfBase * 0.52 + axis * 8.0;
  vec2 i1 = base + across * halfBase * 0.52 + axis * 8.0;
  float inner = TriangleDistance(e, i0, i1, innerTip) - round * 0.75;
  return vec2(outer, inner);
}

float HeadShapeDistance(vec2 h, Head head) {
  float full = FaceFullness();
  float wide = 1.0 + (full - 1.0) * 0.45;
  h -= head.stroke * exp(-dot(h - head.anchor, h - head.anchor) / 9000.0) * 0.35;
  // a wide round skull over full cheeks that bulge out low at the sides
  float d = EllipseDistance(h - vec2(0.0, -12.0), vec2(186.0 * wide, 146.0 - 6.0 * head.happy));
  float cheekScale = 1.0 + (full - 1.0) * 1.25;
  float cheek = EllipseDistance(vec2(abs(h.x) - 106.0 * wide, h.y - 52.0), vec2(104.0, 84.0) * cheekScale);
  d = SmoothUnion(d, cheek, 64.0);
  if (LongHair()) {
    // tufts on the cheeks, swept out and down
    float angle = atan(h.x, h.y);
    float cheeks = Smooth01((abs(h.x) - 90.0) / 70.0) * Smooth01((h.y + 30.0) / 50.0);
    float tufts = 0.5 + 0.5 * cos(angle * 24.0);
    d -= cheeks * (4.0 + 12.0 * tufts * tufts);
  }
  return d;
}

// Eye of one side, painted with its lids; ph is a pixel in head units.
void PaintEye(inout vec4 acc, vec2 h, float side, Head head, float ph, vec3 fur) {
  vec2 r = vec2(41.0, 45.0) * EyeSize();
  vec2 e = h - EyeCentre(side, head);
  if (abs(e.x) > r.x + 30.0 || abs(e.y) > r.y + 30.0) return;
  float d = EllipseDistance(e, r);
  if (AlmondEyes()) {
    // a cat's almond: the inner corner sits low, the outer corner high
    d = max(d, dot(e, normalize(vec2(-side * 0.55, -1.0))) - 0.76 * r.y);
    d = max(d, dot(e, normalize(vec2(side * 0.5, 1.0))) - 0.8 * r.y);
  }
  float closed = max(head.lid, head.happy);
  // lid edge: the eye's upper rim lowered as the eye closes, ending as a soft downward curve
  float x = clamp(e.x / r.x, -1.0, 1.0);
  float rimShape = sqrt(max(1.0 - x * x, 0.0));
  float lidY = r.y * (-(1.0 - closed) * rimShape * 1.04 + closed * 0.3 * (1.0 - x * x));
  // content: the closed eyes arch upwards instead
  if (head.happy > 0.0) lidY = mix(lidY, r.y * (0.35 - 0.75 * (1.0 - x * x)), head.happy);
  float open = Cover(lidY - e.y, ph) * (1.0 - head.happy);  // below the lid
  vec3 iris = side > 0.0 ? SkinOr(skinIrisL, kIris) : SkinOr(skinIrisR, kIris);
  float inside = Cover(d, ph);
  if (closed < 0.995) {
    float depth = Smooth01((e.y + r.y) / (1.5 * r.y));
    vec3 colour = iris * (0.74 + 0.3 * depth);
    colour = mix(colour, iris * 1.12, Cover(EllipseDistance(e - vec2(0.0, 0.5 * r.y), vec2(0.62, 0.34) * r), ph * 8.0) * 0.55);
    vec2 pupilCentre = head.gaze * vec2(0.3 * r.x, 0.24 * r.y);
    float pupil = SlitPupils()
        ? EllipseDistance(e - pupilCentre, vec2(0.15 * r.x * PupilSize(), 0.8 * r.y))
        : CircleDistance(e - pupilCentre, min(0.47 * r.x * PupilSize(), 0.82 * r.x));
    colour = mix(colour, kPupil, Cover(pupil, ph));
    vec2 glint = vec2(-0.3 * r.x, -0.36 * r.y) + 0.25 * pupilCentre;
    float shine = max(Cover(CircleDistance(e - glint, 0.25 * r.x), ph),
                      0.9 * Cover(CircleDistance(e - vec2(0.3 * r.x, 0.3 * r.y) - 0.2 * pupilCentre, 0.1 * r.x), ph));
    colour = mix(colour, vec3(1.0), shine * 0.96);
    Paint(acc, colour, inside * open);
    // the lid: fur above its edge
    Paint(acc, fur, inside * (1.0 - open));
  } else {
    Paint(acc, fur, inside);
  }
  // outline around the open part, lid edge as a line
  // the rim goes as the eye shuts, leaving the lid's line
  float rim = Band(d, 3.6, ph) * (1.0 - Smooth01((closed - 0.78) / 0.2)) * (1.0 - head.happy);
  float lidEdge = Cover(abs(e.y - lidY) - 3.6, ph) * Cover(abs(e.x) - r.x * 1.02, ph) * step(0.02, closed);
  float rimVisible = rim * Cover(lidY - e.y - 2.0, ph * 4.0);
  Paint(acc, kOutline, max(rimVisible, lidEdge));
  if (Lashes()) {
    // two flicks at the outer corner, riding on the lid
    vec2 corner = vec2(side * 0.9 * r.x, mix(-0.42 * r.y, 0.12 * r.y, closed));
    float lash1 = ArcDistance(e, corner, corner + vec2(side * 9.0, -1.0), corner + vec2(side * 17.0, -9.0), 2);
    vec2 upper = corner + vec2(-side * 8.0, -0.3 * r.y * (1.0 - closed) - 3.0);
    float lash2 = ArcDistance(e, upper, upper + vec2(side * 7.0, -3.0), upper + vec2(side * 12.0, -13.0), 2);
    Paint(acc, kOutline, Cover(min(lash1, lash2) - 2.4, ph));
  }
}

void PaintMuzzle(inout vec4 acc, vec2 h, Head head, float ph, int steps, vec3 cheek) {
  float mw = MouthWidth(), ml = MouthLength();
  vec2 m = h - head.face - vec2(0.0, 66.0);
  if (abs(m.x) > 110.0 || abs(m.y) > 90.0) return;
  float pad = EllipseDistance(vec2(abs(m.x) - 27.0 * mw, m.y - 10.0 * ml), vec2(42.0 * mw, 31.0 * ml));
  Paint(acc, cheek, Cover(pad, ph));
  // nose: a soft rounded triangle, then its highlight
  float ns = NoseSize(), nh = NoseHeight();
  vec2 n = (m + vec2(0.0, 14.0)) / vec2(ns, ns * nh);
  float nose = TriangleDistance(n, vec2(-11.0, -6.0), vec2(11.0, -6.0), vec2(0.0, 6.0)) - 5.5;
  nose *= ns;
  Paint(acc, kOutline, Cover(nose - 2.4, ph));
  Paint(acc, SkinOr(skinNose, kNose), Cover(nose + 0.4, ph));
  Paint(acc, vec3(1.0), 0.6 * Cover(EllipseDistance(n - vec2(-4.0, -3.5), vec2(4.0, 2.2)) * ns, ph));
  // mouth: a short line down from the nose, then the two soft curves of an omega
  float top = -14.0 + 11.5 * ns * nh;
  float drop = 8.0 * ml;
  vec2 join = vec2(0.0, top + drop);
  float open = max(OpenMouth() ? 1.0 : 0.0, head.startle);
  if (open > 0.0) {
    vec2 o = m - join - vec2(0.0, 10.0 * ml);
    float mouth = EllipseDistance(o * vec2(1.0, 1.0 + 0.5 * (1.0 - open)), vec2(14.0 * mw, 12.0 * ml) * (0.6 + 0.4 * open));
    mouth = max(mouth, -(o.y + 4.0));
    Paint(acc, kOutline, Cover(mouth - 2.6, ph));
    Paint(acc, vec3(0.42, 0.17, 0.22), Cover(mouth + 0.4, ph));
    float tongue = EllipseDistance(o - vec2(0.0, 9.0 * ml), vec2(9.5 * mw, 6.5 * ml));
    Paint(acc, SkinOr(skinTongue, kTongue), Cover(max(tongue, mouth + 0.4), ph));
  }
  float wide = 19.0 * mw;
  float curve = min(ArcDistance(m, join, join + vec2(-0.42 * wide, 17.0 * ml), join + vec2(-wide, 2.0), steps),
                    ArcDistance(m, join, join + vec2(0.42 * wide, 17.0 * ml), join + vec2(wide, 2.0), steps));
  float philtrum = SegmentDistance(m, vec2(0.0, top - 2.0), join);
  Paint(acc, kOutline, Cover(min(curve, philtrum) - 2.7, ph));
}

void PaintWhiskers(inout vec4 acc, vec2 h, Head head, float ph) {
  vec2 w = vec2(abs(h.x), h.y) - vec2(abs(head.face.x), head.face.y);
  if (w.x < 120.0 || w.x > 250.0 || w.y < 40.0 || w.y > 130.0) return;
  float d = 1e3;
  for (int i = 0; i < 2; ++i) {
    float y = 80.0 + 16.0 * float(i);
    vec2 a = vec2(150.0, y), b = vec2(236.0, y - 12.0 + 18.0 * float(i));
    d = min(d, ArcDistance(w, a, mix(a, b, 0.5) + vec2(0.0, -6.0), b, 2) - mix(2.0, 0.6, clamp((w.x - 150.0) / 86.0, 0.0, 1.0)));
  }
  Paint(acc, kOutline, 0.85 * Cover(d, ph));
}

// Coverage of the whole head (ears included) for the hit test, head units.
float HeadCoverage(vec2 h, Head head, float ph) {
  float d = min(HeadShapeDistance(h, head), min(EarDistance(h, 1.0, head).x, EarDistance(h, -1.0, head).x));
  return Cover(d - 4.3, ph);
}

void PaintHead(inout vec4 acc, vec2 q, float p, int steps, vec3 fur, Head head) {
  vec2 h = HeadLocal(q, head);
  if (abs(h.x) > 280.0 || h.y < -300.0 || h.y > 190.0) return;
  float ph = p / head.scale;
  float line = 4.3;
  vec3 outerEar = SkinOr(skinOuterEar, fur);
  vec3 innerEar = SkinOr(skinEar, kInnerEar);
  for (int i = 0; i < 2; ++i) {
    float side = i == 0 ? -1.0 : 1.0;
    vec2 ear = EarDistance(h, side, head);
    if (ear.x > line + 2.0 * ph) continue;
    Paint(acc, kOutline, Cover(ear.x - line, ph));
    vec3 earColour = CoatColour(outerEar, HeadCoat(h, q)) * SoftLight(h, vec2(side * 150.0, -180.0), vec2(60.0, 80.0));
    Paint(acc, Grain(earColour, q), Cover(ear.x + line, ph));
    Paint(acc, innerEar, Cover(ear.y, ph));
  }
  float d = HeadShapeDistance(h, head);
  if (d > line + 40.0) return;
  Paint(acc, kOutline, Cover(d - line, ph));
  vec2 coat = HeadCoat(h, q);
  vec3 colour = CoatColour(fur, coat) * SoftLight(h, vec2(0.0, -10.0), vec2(170.0, 150.0));
  colour = Grain(colour * (1.0 - 0.045 * Smooth01((h.y - 60.0) / 90.0) * Smooth01(1.0 - (-d) / 30.0)), q);
  Paint(acc, colour, Cover(d + line, ph));
  float inside = Cover(d + line, ph);
  vec4 face = vec4(0.0);
  PaintMuzzle(face, h, head, ph, steps, CoatColour(CheekColour(), coat));
  // blush under the eyes
  float blushD = EllipseDistance(vec2(abs(h.x) - 118.0, h.y - 62.0) - vec2(abs(head.face.x) * 0.0, head.face.y), vec2(25.0, 14.0));
  Paint(face, kBlush, (0.32 + 0.3 * head.happy) * (1.0 - Smooth01((blushD + 6.0) / 14.0)));
  PaintEye(face, h, 1.0, head, ph, colour);
  PaintEye(face, h, -1.0, head, ph, colour);
  PaintPremultiplied(acc, face * inside);
  PaintWhiskers(acc, h, head, ph);
}
