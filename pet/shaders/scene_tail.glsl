// The tail, from the knots of the frame. The tail composite (213) paints it with this same
// function, so a composited frame matches a fully drawn one.

const float kBoneLength[4] = float[4](235.0, 101.0, 56.0, 51.5);
const float kBoneStart[4] = float[4](0.0, 235.0, 336.0, 392.0);

// The first and last segment the painter visits. A draw over a small rectangle gives only those
// whose grown hulls can reach it (pet/render/logic/tail_segments.h); the others fail their hull
// test at every pixel there.
uniform ivec2 tailSegments = ivec2(0, 7);

// The loops test at their ends: the software rasteriser runs a loop's body for all lanes of a
// vector until every lane has left, so a test at the top costs one more pass, under an empty mask.

// Tail painted over `back` at stage point P; a negative drawn length draws nothing.
vec4 TailOver(vec4 back, vec2 P, float p, int steps) {
  float drawn = nativeTailMeta.x;
  float s4 = TailThickness();
  float M = 26.0 * s4 + 5.0 + 3.0 * p;
  vec4 tb = nativeTailBounds;
  if (drawn < 0.0 || P.x < tb.x - M || P.y < tb.y - M || P.x > tb.z + M || P.y > tb.w + M) return back;
  float bestD = 1e9, bestS = 0.0, bestR = 1.0, bestRatio = 1.0;
  vec2 bestN = vec2(0.0, 1.0), bestO = vec2(0.0);
  int i = max(tailSegments.x, 0), last = min(tailSegments.y, 7);
  if (i <= last && !(drawn < float(i))) do {
    vec4 hull = nativeTailHulls[i];
    if (P.x < hull.x - M || P.y < hull.y - M || P.x > hull.z + M || P.y > hull.w + M) continue;
    int bone = i / 2;
    float h = kBoneLength[bone] * 0.5;
    float arcStart = kBoneStart[bone] + float(i & 1) * h;
    vec4 k0 = nativeTailKnots[i], k1 = nativeTailKnots[i + 1];
    vec2 P0 = k0.xy, P1 = P0 + k0.zw * h / 3.0, P2 = k1.xy - k1.zw * h / 3.0, P3 = k1.xy;
    vec2 a1 = 3.0 * (P1 - P0), a2 = 3.0 * (P0 - 2.0 * P1 + P2), a3 = (P3 - P0) + 3.0 * (P1 - P2);
    vec2 chord = P3 - P0;
    float t = clamp(dot(P - P0, chord) / max(dot(chord, chord), 1e-6), 0.0, 1.0);
    int n = 0;
    do {
      vec2 B = ((a3 * t + a2) * t + a1) * t + P0;
      vec2 d1 = (3.0 * a3 * t + 2.0 * a2) * t + a1;
      vec2 d2 = 6.0 * a3 * t + 2.0 * a2;
      float f = dot(B - P, d1);
      float g = dot(d1, d1) + dot(B - P, d2);
      t = clamp(t - f / max(0.25 * dot(d1, d1), g), 0.0, 1.0);
    } while (++n < steps);
    float tc = min(t, drawn - float(i));
    vec2 B = ((a3 * tc + a2) * tc + a1) * tc + P0;
    vec2 d1 = (3.0 * a3 * tc + 2.0 * a2) * tc + a1;
    float s = arcStart + tc * h;
    float R = (26.0 - 3.5 * Smooth01((s - 347.4) / 96.1)) * s4;
    float D = length(P - B) - R;
    if (D < bestD) {
      float speed = max(length(d1), 1e-6);
      bestD = D; bestS = s; bestR = R; bestRatio = speed / h;
      bestN = vec2(-d1.y, d1.x) / speed;
      bestO = (P - B) / R;
    }
  } while (++i <= last && !(drawn < float(i)));
  if (bestD > 3.0 * p + 5.0) return back;
  float c = clamp(dot(bestO, bestN), -1.0, 1.0);
  float qz = sqrt(max(1.0 - dot(bestO, bestO), 0.0));
  float L = clamp(0.83 * qz + dot(bestO, vec2(-0.43, -0.36)), 0.0, 1.0);
  float shade = 0.9 + 0.135 * L;
  vec3 colour;
  bool rings = true;
#ifdef PURRKEY_PANELS
  if (HasLimbMap()) {
    int n1 = int(clamp(floor(drawn), 0.0, 7.0));
    int b1 = n1 / 2;
    float h1 = kBoneLength[b1] * 0.5;
    float V = kBoneStart[b1] + float(n1 & 1) * h1 + h1 * (drawn - float(n1));
    float s2 = bestS + clamp(dot(bestO, vec2(bestN.y, -bestN.x)), 0.0, 1.0) * bestR;
    float v = s2 <= 340.0 ? 0.78 * s2 / 340.0 : 0.78 + 0.22 * (s2 - 340.0) / max(bestR + V - 340.0, 1.0);
    float u = 0.5 + 0.5 * c;
    float unit = 1.0 / (1.2 * nativeCamera.x);
    vec2 gv = vec2(0.0, unit / ((bestR + V) * max(bestRatio / 0.9, 0.15)));
    vec2 gu = vec2(unit / (2.0 * bestR), 0.0);
    vec4 m = textureGrad(limbPanels, vec3(u, v, 4.0), gu, gv);
    colour = shade * mix(mix(skinTail.rgb, skinPrimary.rgb, m.r), skinSecondary.rgb, m.g);
    rings = false;
  } else
#endif
  {
    colour = shade * (SkinLoaded() ? skinTail.rgb : kFur);
  }
  if (rings) {
    vec3 ringColour = SkinLoaded() ? shade * skinRing.rgb : (0.83 + 0.225 * L) * kRing;
    float sr = bestS - (0.46 * qz + 0.08 * c) * bestR / bestRatio;
    float e = min(abs(0.9 * sr - 255.4) - 9.614, abs(0.9 * sr - 323.0) - 11.362);
    float ringWeight = 1.0 - Smooth01((e * bestRatio / 0.9 + p) / (2.0 * p));
    colour = mix(colour, ringColour, ringWeight);
  }
  colour = Grain(colour, P);
  float w = 8.8 - Smooth01(bestS / 392.0);
  float mo = 1.0 - Smooth01((bestD - 0.5 * w + p) / (2.0 * p));
  float mb = 1.0 - Smooth01((bestD + 0.5 * w + p) / (2.0 * p));
  vec4 outlined = vec4((1.0 - mo) * back.rgb + mo * kOutline, (1.0 - mo) * back.a + mo);
  return vec4(mb * colour + (1.0 - mb) * outlined.rgb, mb + (1.0 - mb) * outlined.a);
}
