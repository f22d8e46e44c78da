// Shared by the scene, bake and hit shaders: shape values, camera mapping, coverage, colours.
// (The prelude provides StageFromPixel, PixelFromStage, StagePixelSize and CurveSteps.)
// Stage units: x right, y down, the cat's centre line at x = 835. Camera units: stage units x 1.2
// about stage (835, 728) -> camera (792, 798).

const vec3 kOutline = vec3(0.094118, 0.121569, 0.184314);
const vec3 kFur = vec3(0.625, 0.65, 0.738);
const vec3 kCream = vec3(1.0, 0.912, 0.77);
const vec3 kRing = vec3(0.34707716, 0.39978462, 0.58035928);
const vec3 kInnerEar = vec3(0.985, 0.77, 0.76);
const vec3 kNose = vec3(0.955, 0.585, 0.615);
const vec3 kBlush = vec3(1.0, 0.6, 0.62);
const vec3 kIris = vec3(0.98, 0.74, 0.22);
const vec3 kTongue = vec3(0.97, 0.5, 0.55);
const vec3 kPads = vec3(0.97, 0.66, 0.7);
const vec3 kPupil = vec3(0.085, 0.1, 0.16);

#ifdef PURRKEY_DEFAULT_SHAPE
const vec4 kShapeRows[6] = vec4[6](vec4(1.0, 1.0, 1.0, 1.0), vec4(1.0, 1.0, 0.351, 1.0),
                                   vec4(0.5, 1.0, 1.0, 1.0), vec4(1.0, 1.0, 1.0, 1.0),
                                   vec4(1.0, 0.0, 0.0, 0.0), vec4(0.0));
vec4 ShapeRow(int i) { return kShapeRows[i]; }
#else
vec4 ShapeRow(int i) { return nativeShape[i]; }
#endif

// Each value within its slider's range, so any block draws a deliberate cat.
float HeadSize() { return clamp(ShapeRow(0).x, 0.75, 1.25); }
float FaceFullness() { return clamp(ShapeRow(0).y, 0.78, 1.1); }
float BodyFullness() { return clamp(ShapeRow(0).z, 0.78, 1.26); }
float BodyLength() { return clamp(ShapeRow(0).w, 0.82, 1.2); }
float EyeSize() { return clamp(ShapeRow(1).x, 0.88, 1.12); }
float PupilSize() { return clamp(ShapeRow(1).y, 0.62, 1.32); }
float EyeSpacing() { return clamp(ShapeRow(1).z, 0.24, 0.4); }
float EarSize() { return clamp(ShapeRow(1).w, 0.84, 1.38); }
float EarSharpness() { return clamp(ShapeRow(2).x, 0.0, 0.8); }
float EarSpacing() { return clamp(ShapeRow(2).y, 0.72, 1.24); }
float NoseSize() { return clamp(ShapeRow(2).z, 0.78, 1.22); }
float NoseHeight() { return clamp(ShapeRow(2).w, 0.8, 1.2); }
float MouthWidth() { return clamp(ShapeRow(3).x, 0.84, 1.34); }
float MouthLength() { return clamp(ShapeRow(3).y, 0.82, 1.16); }
float PawSize() { return clamp(ShapeRow(3).z, 0.88, 1.14); }
float TailThickness() { return ShapeRow(4).x; }  // as the tail composite uses it
bool LongHair() { return ShapeRow(4).y > 0.5; }
bool AlmondEyes() { return ShapeRow(4).z > 0.5; }
bool SlitPupils() { return ShapeRow(4).w > 0.5; }
bool Lashes() { return ShapeRow(5).x > 0.5; }
bool OpenMouth() { return ShapeRow(5).y > 0.5; }

// How far the body grows upwards with BODY_LENGTH; the head rides on top of it.
float BodyRise() { return (BodyLength() - 1.0) * 300.0; }

// Centre of the resting head; the chin tucks in over the shoulders.
vec2 HeadCentreRest() { return vec2(835.0, 401.4 - BodyRise() - 162.0 * HeadSize()); }

float Smooth01(float x) {
  x = clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

vec2 CameraFromStage(vec2 s) { return (s - vec2(835.0, 728.0)) * 1.2 + vec2(792.0, 798.0); }
vec2 StageFromCamera(vec2 c) { return (c - vec2(792.0, 798.0)) / 1.2 + vec2(835.0, 728.0); }
vec2 CameraFromPixel(vec2 px) { return (px - 0.5 * resolution.xy) / nativeCamera.x + nativeCamera.yz; }
vec2 PixelFromCamera(vec2 c) { return (c - nativeCamera.yz) * nativeCamera.x + 0.5 * resolution.xy; }

// Coverage of a signed distance, smoothed over two pixels.
float Cover(float d, float p) { return 1.0 - Smooth01((d + p) / (2.0 * p)); }

// An outline band of half-width w around a distance's zero line.
float Band(float d, float w, float p) { return Cover(abs(d) - w, p); }

// Premultiplied "over": paints colour with coverage a on top of acc.
void Paint(inout vec4 acc, vec3 colour, float a) { acc = vec4(colour * a, a) + acc * (1.0 - a); }
void PaintPremultiplied(inout vec4 acc, vec4 top) { acc = top + acc * (1.0 - top.a); }

bool SkinLoaded() { return skinInfo.x > 0.5; }
// A skin colour counts when the skin is loaded and sets it; otherwise the drawing's own colour.
vec3 SkinOr(vec4 member, vec3 builtin) { return (SkinLoaded() && member.a > 0.5) ? member.rgb : builtin; }

vec3 FurColour() { return SkinOr(skinFur, kFur); }

// The faint grain that keeps large areas from looking like plastic.
vec3 Grain(vec3 colour, vec2 P) {
  float wave = 0.009 * sin(0.009 * P.x + 0.005 * P.y) * sin(0.006 * P.y);
  float noise = 0.0036 * (fract(sin(dot(floor(1.2 * P), vec2(127.1, 311.7))) * 43758.5469) - 0.5);
  return clamp(colour + wave + noise, 0.0, 1.0);
}

// Light from the upper left over a part centred at c with half extent r: about +-3 percent.
float SoftLight(vec2 q, vec2 c, vec2 r) {
  vec2 u = (q - c) / r;
  return 1.0 + 0.032 * clamp(-0.62 * u.x - 0.78 * u.y, -1.5, 1.5);
}

mat2 Rotation(float a) {
  float c = cos(a), s = sin(a);
  return mat2(c, s, -s, c);
}

// Distance to an ellipse, good near its edge (where the anti-aliasing needs it).
float EllipseDistance(vec2 q, vec2 r) {
  float k0 = length(q / r);
  float k1 = length(q / (r * r));
  return k0 < 1e-4 ? -min(r.x, r.y) : k0 * (k0 - 1.0) / k1;
}

float CircleDistance(vec2 q, float r) { return length(q) - r; }

float BoxDistance(vec2 q, vec2 halfSize, float radius) {
  vec2 d = abs(q) - halfSize + radius;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - radius;
}

float SegmentDistance(vec2 q, vec2 a, vec2 b) {
  vec2 ab = b - a;
  float t = clamp(dot(q - a, ab) / max(dot(ab, ab), 1e-5), 0.0, 1.0);
  return length(q - a - ab * t);
}

// Distance to a capsule whose radius runs from ra at a to rb at b.
float TaperedDistance(vec2 q, vec2 a, vec2 b, float ra, float rb) {
  vec2 ab = b - a;
  float t = clamp(dot(q - a, ab) / max(dot(ab, ab), 1e-5), 0.0, 1.0);
  return length(q - a - ab * t) - mix(ra, rb, t);
}

float TriangleDistance(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}

float SmoothUnion(float a, float b, float k) {
  float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
  return mix(b, a, h) - k * h * (1.0 - h);
}

// Nearest point of a quadratic Bezier arc: (distance, parameter), by a short Newton search from the
// best of five samples.
vec2 ArcNearest(vec2 q, vec2 a, vec2 c, vec2 b, int steps) {
  float best = 1e10, bestT = 0.0;
  for (int i = 0; i <= 4; ++i) {
    float t = 0.25 * float(i);
    vec2 d = mix(mix(a, c, t), mix(c, b, t), t) - q;
    float dd = dot(d, d);
    if (dd < best) { best = dd; bestT = t; }
  }
  float t = bestT;
  for (int i = 0; i < steps; ++i) {
    vec2 qt = mix(mix(a, c, t), mix(c, b, t), t) - q;
    vec2 d1 = 2.0 * ((1.0 - t) * (c - a) + t * (b - c));
    vec2 d2 = 2.0 * (a - 2.0 * c + b);
    float f = dot(qt, d1), g = dot(d1, d1) + dot(qt, d2);
    t = clamp(t - f / max(g, 1e-4), 0.0, 1.0);
    vec2 e = mix(mix(a, c, t), mix(c, b, t), t) - q;
    if (dot(e, e) < best) { best = dot(e, e); bestT = t; }
  }
  return vec2(sqrt(best), bestT);
}

float ArcDistance(vec2 q, vec2 a, vec2 c, vec2 b, int steps) { return ArcNearest(q, a, c, b, steps).x; }
