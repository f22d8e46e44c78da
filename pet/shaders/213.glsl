// Tail composite: the cached tail-free foreground where it is opaque; elsewhere the live tail,
// outlined, over the ground shadow layer, under the foreground's translucent edge.
out vec4 fragColor;

const vec3 kOutline = vec3(0.094118, 0.121569, 0.184314);
const vec3 kBuiltInFur = vec3(0.625, 0.65, 0.738);
const vec3 kBuiltInRing = vec3(0.34707716, 0.39978462, 0.58035928);
const float kBoneLength[4] = float[4](235.0, 101.0, 56.0, 51.5);
const float kBoneStart[4] = float[4](0.0, 235.0, 336.0, 392.0);

float S(float x) { return smoothstep(0.0, 1.0, x); }

bool Outside(vec2 p, vec4 box, float grow) {
  return any(lessThan(p, box.xy - grow)) || any(greaterThan(p, box.zw + grow));
}

vec4 BackAt(ivec2 pixel) {
  ivec2 texel = pixel - layerRects[0].xy;
  if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, layerRects[0].zw))) return vec4(0.0);
  return LoadTexel(backLayer, texel);
}

vec3 SkinColour(vec4 member, vec3 builtIn) { return member.a > 0.5 ? member.rgb : builtIn; }

struct TailHit {
  float distance;  // to the tail's surface, negative inside
  float arc;       // arc position along the tail
  float radius;
  float speed;     // |B'| over the half-bone length
  vec2 normal;
  vec2 offset;     // from the centre line, in radii
};

vec2 Bezier(vec2 p0, vec2 a1, vec2 a2, vec2 a3, float t) { return ((a3 * t + a2) * t + a1) * t + p0; }
vec2 BezierD(vec2 a1, vec2 a2, vec2 a3, float t) { return (3.0 * a3 * t + 2.0 * a2) * t + a1; }
vec2 BezierDD(vec2 a2, vec2 a3, float t) { return 6.0 * a3 * t + 2.0 * a2; }

TailHit NearestTail(vec2 p, float margin, float s4x) {
  TailHit best;
  best.distance = 1e30;
  int steps = CurveSteps();
  for (int i = 0; i < 8; ++i) {
    if (nativeTailMeta.x < float(i)) break;
    if (Outside(p, nativeTailHulls[i], margin)) continue;
    int bone = i / 2;
    float h = kBoneLength[bone] * 0.5;
    float arcStart = kBoneStart[bone] + float(i & 1) * h;
    vec4 k0 = nativeTailKnots[i];
    vec4 k1 = nativeTailKnots[i + 1];
    vec2 p0 = k0.xy;
    vec2 p1 = p0 + k0.zw * h / 3.0;
    vec2 p2 = k1.xy - k1.zw * h / 3.0;
    vec2 p3 = k1.xy;
    vec2 a1 = 3.0 * (p1 - p0);
    vec2 a2 = 3.0 * (p0 - 2.0 * p1 + p2);
    vec2 a3 = (p3 - p0) + 3.0 * (p1 - p2);

    vec2 chord = p3 - p0;
    float t = clamp(dot(p - p0, chord) / dot(chord, chord), 0.0, 1.0);
    for (int n = 0; n < steps; ++n) {
      vec2 b = Bezier(p0, a1, a2, a3, t) - p;
      vec2 d1 = BezierD(a1, a2, a3, t);
      float f = dot(b, d1);
      float f1 = dot(d1, d1) + dot(b, BezierDD(a2, a3, t));
      t = clamp(t - f / max(0.25 * dot(d1, d1), f1), 0.0, 1.0);
    }
    t = min(t, nativeTailMeta.x - float(i));  // the last visible segment is cut at the fractional count
    float s = arcStart + t * h;
    float radius = (26.0 - 3.5 * S((s - 347.4) / 96.1)) * s4x;
    vec2 centre = Bezier(p0, a1, a2, a3, t);
    float distance = length(p - centre) - radius;
    if (distance < best.distance) {
      vec2 d1 = BezierD(a1, a2, a3, t);
      float speed = length(d1);
      best.distance = distance;
      best.arc = s;
      best.radius = radius;
      best.speed = speed / h;
      best.normal = vec2(-d1.y, d1.x) / speed;
      best.offset = (p - centre) / radius;
    }
  }
  return best;
}

vec3 TailColour(TailHit hit, float pixel) {
  float c = clamp(dot(hit.offset, hit.normal), -1.0, 1.0);
  float q = sqrt(max(1.0 - dot(hit.offset, hit.offset), 0.0));
  float light = clamp(0.83 * q + dot(hit.offset, vec2(-0.43, -0.36)), 0.0, 1.0);
  float shade = 0.9 + 0.135 * light;
  bool skin = skinInfo.x > 0.5;

  if (skin && skinCoatOptions.z > 0.5) {
    int n = clamp(int(floor(nativeTailMeta.x)), 0, 7);
    int bone = n / 2;
    float h = kBoneLength[bone] * 0.5;
    float visible = kBoneStart[bone] + float(n & 1) * h + h * (nativeTailMeta.x - float(n));
    float s2 = hit.arc + clamp(dot(hit.offset, vec2(hit.normal.y, -hit.normal.x)), 0.0, 1.0) * hit.radius;
    float v = s2 <= 340.0 ? 0.78 * s2 / 340.0
                          : 0.78 + 0.22 * (s2 - 340.0) / max(hit.radius + visible - 340.0, 1.0);
    float unit = 1.0 / (1.2 * nativeCamera.x);
    float dv = unit / ((hit.radius + visible) * max(hit.speed / 0.9, 0.15));
    float du = unit / (2.0 * hit.radius);
    vec4 m = textureGrad(limbPanels, vec3(0.5 + 0.5 * c, v, 4.0), vec2(du, 0.0), vec2(0.0, dv));
    vec3 tail = SkinColour(skinTail, kBuiltInFur);
    return shade * mix(mix(tail, skinPrimary.rgb, m.r), skinSecondary.rgb, m.g);
  }

  vec3 base;
  vec3 ring;
  if (skin) {
    base = shade * SkinColour(skinTail, kBuiltInFur);
    ring = shade * SkinColour(skinRing, kBuiltInRing);
  } else {
    base = shade * kBuiltInFur;
    ring = (0.83 + 0.225 * light) * kBuiltInRing;
  }
  float sr = hit.arc - (0.46 * q + 0.08 * c) * hit.radius / hit.speed;
  float e = min(abs(0.9 * sr - 255.4) - 9.614, abs(0.9 * sr - 323.0) - 11.362);
  float ringWeight = 1.0 - S((e * hit.speed / 0.9 + pixel) / (2.0 * pixel));
  return mix(base, ring, ringWeight);
}

vec3 Grain(vec3 colour, vec2 p) {
  float wave = 0.009 * sin(0.009 * p.x + 0.005 * p.y) * sin(0.006 * p.y);
  float noise = 0.0036 * (fract(sin(dot(floor(1.2 * p), vec2(127.1, 311.7))) * 43758.5469) - 0.5);
  return clamp(colour + wave + noise, 0.0, 1.0);
}

vec4 TailOverBack(vec2 p, float pixel, vec4 back) {
  float s4x = nativeShape[4].x;
  float margin = 26.0 * s4x + 5.0 + 3.0 * pixel;
  if (Outside(p, nativeTailBounds, margin)) return back;
  TailHit hit = NearestTail(p, margin, s4x);
  if (hit.distance > 3.0 * pixel + 5.0) return back;

  vec3 colour = Grain(TailColour(hit, pixel), p);
  float width = 8.8 - S(hit.arc / 392.0);
  float outline = 1.0 - S((hit.distance - 0.5 * width + pixel) / (2.0 * pixel));
  float body = 1.0 - S((hit.distance + 0.5 * width + pixel) / (2.0 * pixel));
  vec4 outlined = vec4((1.0 - outline) * back.rgb + outline * kOutline, (1.0 - outline) * back.a + outline);
  return vec4(body * colour + (1.0 - body) * outlined.rgb, body + (1.0 - body) * outlined.a);
}

void main() {
  vec4 fg = texelFetch(foregroundLayer, ivec2(gl_FragCoord.xy), 0);
  if (fg.a == 1.0) {
    fragColor = vec4(fg.rgb, 1.0);
    return;
  }
  vec2 pixel = PixelTopLeft();
  vec4 back = BackAt(ivec2(floor(pixel)));
  vec4 result = TailOverBack(StageFromPixel(pixel), StagePixelSize(), back);
  vec4 colour = result * (1.0 - fg.a) + fg;
  fragColor = colour.a <= 0.00001 ? vec4(0.0) : colour;
}
