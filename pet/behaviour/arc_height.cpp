#include "pet/behaviour/arc_height.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kLifted = 48;

// Depth divisor of a keyboard row in the perspective of the drawn keyboard.
float RowDepth(float row) { return row * 0.0297f + 1 - 0.0075924f; }
}  // namespace

float ArcHeight(const Float4& p, const Float4& b, float e) {
  if (e >= 0.125f) return kLifted;
  float h = 0;
  const float c = p.z;
  if (c < 1) {
    const float d1 = RowDepth(p.y);
    const float d2 = RowDepth(b.w);
    const float dx = ((8.670046f - p.x) / d1 - (8.670046f - b.z) / d2) * 42.237f;
    const float dy = ((p.y * -27.576374f - 15.021999f) / d1 - (b.w * -27.576374f - 15.021999f) / d2) * 0.9f;
    const float r = Smoothstep(c);
    const float u = d2 / ((p.y - b.w) * 0.0297f * (1 - r) + d2) * r;
    const float peak = (p.x == b.z && p.y == b.w) ? 0.f : std::min(30.f, std::hypot(dx, dy) * 0.11f + 8);
    const float h0 = p.w - 1;
    h = 4 * u * (1 - u) * std::max(peak - h0, 0.f) + (1 - u) * h0;
  }
  return h + (kLifted - h) * Smoothstep(8 * e);
}
