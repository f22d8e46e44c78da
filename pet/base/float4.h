#pragma once
#include <algorithm>
#include <cstdint>

struct Float4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Float4&, const Float4&) = default;
};

struct Int4 {
  std::int32_t x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Int4&, const Int4&) = default;
};

static_assert(sizeof(Float4) == 16 && sizeof(Int4) == 16);

// x²·(3 − 2x) of x clamped to 0..1; the shaders use the same curve.
template <typename T>
constexpr T Smoothstep(T x) {
  x = std::clamp(x, T(0), T(1));
  return x * x * (T(3) - T(2) * x);
}
