// Distances to the paths of the contour table (scene_paths.glsl).

vec2 QuadAt(vec2 a, vec2 c, vec2 b, float t) { return mix(mix(a, c, t), mix(c, b, t), t); }

// Squared distance from q to segment (a, c, b); t receives the parameter of the nearest point.
float QuadDistanceSq(vec2 q, vec2 a, vec2 c, vec2 b, int steps, out float t) {
  vec2 bend = a - 2.0 * c + b;
  if (dot(bend, bend) < 0.00001) {
    vec2 ab = b - a;
    t = clamp(dot(q - a, ab) / max(dot(ab, ab), 0.00001), 0.0, 1.0);
    vec2 d = a + t * ab - q;
    return dot(d, d);
  }
  float best = 1e20;
  t = 0.0;
  for (int i = 0; i <= 4; ++i) {
    float s = 0.25 * float(i);
    vec2 d = QuadAt(a, c, b, s) - q;
    float dd = dot(d, d);
    if (dd < best) { best = dd; t = s; }
  }
  float lo = max(t - 0.25, 0.0), hi = min(t + 0.25, 1.0);
  float bestT = t;
  for (int i = 0; i < steps; ++i) {
    vec2 d = QuadAt(a, c, b, t) - q;
    vec2 d1 = 2.0 * ((1.0 - t) * (c - a) + t * (b - c));
    vec2 d2 = 2.0 * bend;
    float f = dot(d, d1);
    float g = dot(d1, d1) + dot(d, d2);
    if (f > 0.0) hi = t; else lo = t;
    float next = t - f / max(g, 0.0001);
    t = (g > 0.0 && next >= lo && next <= hi) ? next : 0.5 * (lo + hi);
    vec2 e = QuadAt(a, c, b, t) - q;
    float ee = dot(e, e);
    if (ee < best) { best = ee; bestT = t; }
  }
  t = bestT;
  return best;
}

// Winding contribution of one segment for the horizontal ray from q towards +x.
float QuadWinding(vec2 q, vec2 a, vec2 c, vec2 b, float maxX, float minX) {
  if ((q.y < a.y) == (q.y < b.y) || q.x > maxX) return 0.0;
  float direction = sign(b.y - a.y);
  if (q.x < minX) return direction;
  float qa = a.y - 2.0 * c.y + b.y, qb = 2.0 * (c.y - a.y), qc = a.y - q.y;
  float t;
  if (abs(qa) < 0.00001) {
    t = -qc / (abs(qb) < 0.000001 ? (qb < 0.0 ? -0.000001 : 0.000001) : qb);
  } else {
    float sb = qb < 0.0 ? -1.0 : 1.0;
    float root = -(qb + sb * sqrt(max(qb * qb - 4.0 * qa * qc, 0.0))) * 0.5;
    float safeA = abs(qa) < 0.000001 ? sign(qa) * 0.000001 : qa;
    float safeRoot = abs(root) < 0.000001 ? (root < 0.0 ? -0.000001 : 0.000001) : root;
    float t0 = root / safeA;
    t = (t0 >= 0.0 && t0 <= 1.0) ? t0 : qc / safeRoot;
  }
  t = clamp(t, 0.0, 1.0);
  return q.x < QuadAt(a, c, b, t).x ? direction : 0.0;
}

// Filled path: signed distance, negative inside. Open (stroked) path: distance to the stroke's edge.
// Points outside the path's box get a large positive distance without any curve search.
float PathDistance(int path, vec2 q, float p, int steps) {
  vec4 range = kContours[kPathRanges + path];
  vec4 bounds = kContours[kPathBoxes + path];
  float grow = max(4.0 * (p - 0.5 * range.w), 18.0);
  if (any(lessThan(q, bounds.xy - grow)) || any(greaterThan(q, bounds.zw + grow))) return 1e4;
  int first = int(range.x);
  int last = first + int(range.y);
  bool open = range.w < 0.0;
  float nearest = 1e20, stroke = 1e4, winding = 0.0;
  for (int i = first; i < last; ++i) {
    vec4 ac = kContours[i];
    vec4 bs = kContours[kSegmentCount + i];
    vec2 a = ac.xy, c = ac.zw, b = bs.xy;
    vec2 lo = min(a, min(c, b)), hi = max(a, max(c, b));
    if (all(greaterThanEqual(q, lo - 18.0)) && all(lessThanEqual(q, hi + 18.0))) {
      float t;
      float dd = QuadDistanceSq(q, a, c, b, steps, t);
      if (open) stroke = min(stroke, sqrt(dd) - mix(bs.z, bs.w, t));
      else nearest = min(nearest, dd);
    }
    if (!open) winding += QuadWinding(q, a, c, b, hi.x, lo.x);
  }
  if (open) return stroke;
  float d = sqrt(nearest);
  return abs(winding) > 0.5 ? -d : d;
}

// Coverage of a path at q: filled paths have their edge at -offset/2, strokes at their edge.
float PathCoverage(int path, vec2 q, float p, int steps) {
  float offset = kContours[kPathRanges + path].w;
  float d = PathDistance(path, q, p, steps);
  return offset < 0.0 ? Cover(d, p) : Cover(d + 0.5 * offset, p);
}

vec3 PathColour(int path) { return kContours[kPathColours + path].rgb; }

// Side of a flagged path: -1 left of the centre line, +1 right of it.
float PathSide(int path) {
  vec4 bounds = kContours[kPathBoxes + path];
  return bounds.x + bounds.z - 1670.0 < 0.0 ? -1.0 : 1.0;
}

// The contour table holds the default build. These map a stage point of the current build back into
// the table's space: the body grows upwards with BODY_LENGTH and widens at the bottom with
// BODY_FULLNESS; the hind legs follow the widened body outwards and scale with PAW_SIZE.
vec2 BodyTablePoint(vec2 q) {
  float rise = BodyRise();
  float y = 711.0 - (711.0 - q.y) * 384.0 / (384.0 + rise);
  float widen = 1.0 + (BodyFullness() - 1.0) * mix(0.45, 1.0, Smooth01((y - 380.0) / 260.0));
  return vec2(835.0 + (q.x - 835.0) / widen, y);
}

vec2 LegTablePoint(vec2 q, float side, bool foot) {
  vec2 anchor = vec2(835.0 + side * 138.0, 712.0);
  q.x -= side * (BodyFullness() - 1.0) * 112.0;
  float scale = foot ? PawSize() : 1.0 + 0.5 * (PawSize() - 1.0);
  return anchor + (q - anchor) / scale;
}

// Table point of path `path` (1 to 10) for stage point q.
vec2 DeformedPoint(int path, vec2 q) {
  if (path <= 2) return BodyTablePoint(q);
  bool foot = path == 5 || path == 6 || path == 9 || path == 10;
  return LegTablePoint(q, PathSide(path), foot);
}
