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
  head.lid = max(clamp(clockInput.z, 0.0, 1.0), 0.5 * (1.0 - attention));
  // pupils turn towards the eye target, a point in window units with y upwards
  vec2 eyes = PixelFromCamera(CameraFromStage(head.centre + vec2(0.0, 16.0) * head.scale));
  vec2 target = vec2(eyeCursor.x, 1.0 - eyeCursor.y) * resolution.xy;
  vec2 toward = (target - eyes) / (1.2 * nativeCamera.x);
  head.gaze = eyeCursor.z < 0.0 ? vec2(0.0, 0.3) : toward / (length(toward) + 240.0);
  // losing interest, the eyes come to rest looking softly ahead and a little down
  head.gaze = mix(head.gaze, vec2(0.0, 0.3), 0.8 * (1.0 - attention));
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
    // two soft pointed tufts at each cheek, swept out and down
    vec2 c = vec2(106.0 * wide, 52.0);
    vec2 radii = vec2(104.0, 84.0) * cheekScale;
    vec2 e = vec2(abs(h.x), h.y) - c;
    for (int i = 0; i < 2; ++i) {
      float a = 0.3 + 0.55 * float(i);
      vec2 ray = vec2(cos(a), sin(a));
      vec2 base = ray * radii * 0.86;
      vec2 across = vec2(-ray.y, ray.x) * (30.0 - 4.0 * float(i));
      vec2 tip = ray * radii * 1.17 + vec2(-ray.y, ray.x) * 16.0;
      d = SmoothUnion(d, TriangleDistance(e, base - across, base + across, tip) - 4.0, 9.0);
    }
  }
  return d;
}

// Height of the upper lid's edge over the eye at x (-1..1 across the eye), in eye radii, y down: a
// smooth path from above the open eye's rim, through the relaxed half-lid at closed = 0.5 (drooping
// softly towards the outer corner, where x * side is 1), down onto the shut line.
float LidEdge(float x, float side, float closed, float shut) {
  float rim = -1.08 * sqrt(max(1.0 - x * x, 0.0));
  float relaxed = -0.42 + 0.08 * x * side + 0.1 * x * x;
  float through = 2.0 * relaxed - 0.5 * (rim + shut);
  return mix(mix(rim, through, closed), mix(through, shut, closed), closed);
}

// Where the lids meet when the eye is shut: along the raised lower rim for a blink, an upward arch
// for a happy, content squeeze.
float ShutLine(float x, float lower, float happy) {
  float rim = lower * sqrt(max(1.0 - x * x, 0.0)) + 0.04;
  float arch = 0.12 - 0.5 * (1.0 - x * x);
  return mix(rim, arch, happy);
}

// Vertical distance of e.y below a curve y(x) = f, made about even in width where the curve is steep.
float BelowCurve(float ey, float f, float slope) { return (ey - f) / sqrt(1.0 + min(slope * slope, 9.0)); }

// Eye of one side with its lids; ph is a pixel in head units. The lids are the face's own fur, so the
// eye closes by its open part shrinking between them; the outline always runs solid round that part
// and, once shut, lies along the line where the lids meet.
void PaintEye(inout vec4 acc, vec2 h, float side, Head head, float ph) {
  vec2 r = vec2(41.0, 45.0) * EyeSize();
  vec2 e = h - EyeCentre(side, head);
  if (abs(e.x) > r.x + 30.0 || abs(e.y) > r.y + 30.0) return;
  // contentment squeezes the eyes into arches a little before the petting is in full swing
  float happy = Smooth01(head.happy / 0.75);
  float closed = max(head.lid, happy);
  // the lower rim rises a little as the eye relaxes or shuts, so a shut eye is a gentle curve, not a bowl
  float lower = 1.0 - max(0.26 * Smooth01(closed / 0.5), 0.42 * Smooth01((closed - 0.35) / 0.65));
  float d = EllipseDistance(e, vec2(r.x, e.y > 0.0 ? r.y * lower : r.y));
  if (AlmondEyes()) {
    // a cat's almond: the inner corner sits low, the outer corner high
    d = max(d, dot(e, normalize(vec2(-side * 0.55, -1.0))) - 0.76 * r.y);
    d = max(d, dot(e, normalize(vec2(side * 0.5, 1.0))) - 0.8 * r.y);
  }
  float x = clamp(e.x / r.x, -1.0, 1.0), dx = 0.02;
  float shut = ShutLine(x, lower, happy);
  float upper = LidEdge(x, side, closed, shut) * r.y;
  float upperSlope = (LidEdge(x + dx, side, closed, ShutLine(x + dx, lower, happy)) * r.y - upper) / (dx * r.x);
  float open = max(d, -BelowCurve(e.y, upper, upperSlope));
  if (happy > 0.0) {
    // the lower lid comes up to meet the upper one
    float low = mix(lower * sqrt(max(1.0 - x * x, 0.0)) + 0.3, shut, happy) * r.y;
    float lowSlope = (mix(lower * sqrt(max(1.0 - (x + dx) * (x + dx), 0.0)) + 0.3, ShutLine(x + dx, lower, happy),
                          happy) * r.y - low) / (dx * r.x);
    open = max(open, BelowCurve(e.y, low, lowSlope));
  }
  vec3 iris = side > 0.0 ? SkinOr(skinIrisL, kIris) : SkinOr(skinIrisR, kIris);
  if (open < 3.6 + 2.0 * ph) {
    float depth = Smooth01((e.y + r.y) / (1.5 * r.y));
    vec3 colour = iris * (0.74 + 0.3 * depth);
    colour = mix(colour, iris * 1.12, Cover(EllipseDistance(e - vec2(0.0, 0.5 * r.y), vec2(0.62, 0.34) * r), ph * 8.0) * 0.55);
    vec2 pupilCentre = head.gaze * vec2(0.3 * r.x, 0.24 * r.y);
    float pupil = SlitPupils()
        ? EllipseDistance(e - pupilCentre, vec2(0.15 * r.x * PupilSize(), 0.8 * r.y))
        : CircleDistance(e - pupilCentre, min(0.47 * r.x * PupilSize(), 0.82 * r.x));
    colour = mix(colour, kPupil, Cover(pupil, ph));
    // the big glint stays just under a lowered lid, so relaxed eyes keep their sparkle
    float lidAtGlint = LidEdge(-0.3, side, closed, ShutLine(-0.3, lower, happy));
    vec2 glint = vec2(-0.3 * r.x, max(-0.36, lidAtGlint + 0.3) * r.y) + 0.25 * pupilCentre;
    float shine = max(Cover(CircleDistance(e - glint, 0.25 * r.x), ph),
                      0.9 * Cover(CircleDistance(e - vec2(0.3 * r.x, 0.3 * r.y) - 0.2 * pupilCentre, 0.1 * r.x), ph));
    colour = mix(colour, vec3(1.0), shine * 0.96);
    Paint(acc, colour, Cover(open, ph));
  }
  Paint(acc, kOutline, Band(open, 3.6, ph));
  if (Lashes()) {
    // two flicks at the outer corner, riding on the lid
    vec2 corner = vec2(side * 0.9 * r.x, mix(-0.42 * r.y, 0.12 * r.y, closed));
    float lash1 = ArcDistance(e, corner, corner + vec2(side * 9.0, -1.0), corner + vec2(side * 17.0, -9.0), 2);
    vec2 inner = corner + vec2(-side * 8.0, -0.3 * r.y * (1.0 - closed) - 3.0);
    float lash2 = ArcDistance(e, inner, inner + vec2(side * 7.0, -3.0), inner + vec2(side * 12.0, -13.0), 2);
    Paint(acc, kOutline, Cover(min(lash1, lash2) - 2.4, ph));
  }
}

// The colour of the face's fine lines (mouth, whiskers) over fur of colour c: the outline's navy,
// turning to a soft light grey on dark coats where navy would vanish.
vec3 FaceInk(vec3 c) {
  float dark = 1.0 - Smooth01((dot(c, vec3(0.3, 0.59, 0.11)) - 0.16) / 0.2);
  return mix(kOutline, vec3(0.78, 0.77, 0.82), dark);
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
  // a nose as dark as the coat is lifted a little so that it still reads
  vec3 noseColour = SkinOr(skinNose, kNose);
  vec3 ink = FaceInk(cheek);
  noseColour = mix(noseColour, max(noseColour, vec3(0.47, 0.4, 0.44)), Smooth01((ink.r - kOutline.r) / 0.3));
  Paint(acc, noseColour, Cover(nose + 0.4, ph));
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
  Paint(acc, ink, Cover(min(curve, philtrum) - 2.7, ph));
}

// Whiskers; over the face (coverage onFace) in the ink of its fur colour, beyond it in the outline's.
void PaintWhiskers(inout vec4 acc, vec2 h, Head head, float ph, vec3 fur, float onFace) {
  vec2 w = vec2(abs(h.x), h.y) - vec2(abs(head.face.x), head.face.y);
  if (w.x < 120.0 || w.x > 250.0 || w.y < 40.0 || w.y > 130.0) return;
  float d = 1e3;
  for (int i = 0; i < 2; ++i) {
    float y = 80.0 + 16.0 * float(i);
    vec2 a = vec2(150.0, y), b = vec2(236.0, y - 12.0 + 18.0 * float(i));
    d = min(d, ArcDistance(w, a, mix(a, b, 0.5) + vec2(0.0, -6.0), b, 2) - mix(2.0, 0.6, clamp((w.x - 150.0) / 86.0, 0.0, 1.0)));
  }
  Paint(acc, mix(kOutline, FaceInk(fur), onFace), 0.85 * Cover(d, ph));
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
  vec2 coat = HeadCoat(h, q);
  for (int i = 0; i < 2; ++i) {
    float side = i == 0 ? -1.0 : 1.0;
    vec2 ear = EarDistance(h, side, head);
    if (ear.x > line + 2.0 * ph) continue;
    Paint(acc, kOutline, Cover(ear.x - line, ph));
    vec3 earColour = CoatColour(outerEar, coat) * SoftLight(h, vec2(side * 150.0, -180.0), vec2(60.0, 80.0));
    Paint(acc, Grain(earColour, q), Cover(ear.x + line, ph));
    Paint(acc, innerEar, Cover(ear.y, ph));
  }
  float d = HeadShapeDistance(h, head);
  if (d > line + 40.0) return;
  Paint(acc, kOutline, Cover(d - line, ph));
  vec3 colour = CoatColour(fur, coat) * SoftLight(h, vec2(0.0, -10.0), vec2(170.0, 150.0));
  colour = Grain(colour * (1.0 - 0.045 * Smooth01((h.y - 60.0) / 90.0) * Smooth01(1.0 - (-d) / 30.0)), q);
  Paint(acc, colour, Cover(d + line, ph));
  float inside = Cover(d + line, ph);
  vec4 face = vec4(0.0);
#ifdef PURRKEY_DEFAULT_SHAPE
  PaintMuzzle(face, h, head, ph, steps, CoatColour(CheekColour(), coat));
#else
  // With the shape's values read from the frame the head is too long a stretch of code without a
  // cut here (see LoopOnce); with them constant it is short enough, and the loop would cost frames.
  for (int i = 0; i < LoopOnce(); ++i) PaintMuzzle(face, h, head, ph, steps, CoatColour(CheekColour(), coat));
#endif
  // blush under the eyes
  float blushD = EllipseDistance(vec2(abs(h.x) - 118.0, h.y - 62.0) - vec2(abs(head.face.x) * 0.0, head.face.y), vec2(25.0, 14.0));
  Paint(face, kBlush, (0.32 + 0.3 * head.happy) * (1.0 - Smooth01((blushD + 6.0) / 14.0)));
  PaintEye(face, h, 1.0, head, ph);
  PaintEye(face, h, -1.0, head, ph);
  PaintPremultiplied(acc, face * inside);
  PaintWhiskers(acc, h, head, ph, colour, inside);
}
