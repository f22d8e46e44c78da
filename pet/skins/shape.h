#pragma once
// The cat's build: 22 integer parameters, their table, text form and packing for the shaders.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pet/base/float4.h"

constexpr int kShapeParameterCount = 22;

// Values in table order: thousandths for continuous parameters, 0 or 1000 for style switches.
using Shape = std::array<std::int32_t, kShapeParameterCount>;

// The step of the style switches, whose only values are 0 and 1000.
constexpr std::int32_t kShapeSwitchStep = 1000;

struct ShapeParameter {
  const char* key;
  const char* group;  // UTF-8, the settings program's slider group
  const char* label;  // UTF-8
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t defaultValue;
  std::int32_t step;
};

extern const std::array<ShapeParameter, kShapeParameterCount> kShapeParameters;

bool IsInRange(const ShapeParameter& parameter, std::int32_t value);
bool IsOnStep(const ShapeParameter& parameter, std::int32_t value);
bool IsStyleSwitch(const ShapeParameter& parameter);

Shape DefaultShape();
bool IsDefaultShape(const Shape& shape);

// Strict texts hold exactly 22 values, each within range and on its step. Lenient texts may also
// hold only the first 17 or 18 values (older files) and need only the style switches on their step.
std::optional<Shape> ParseShapeText(std::string_view text, bool strict);
std::optional<Shape> ParseShapeText(std::u16string_view text, bool strict);

// The 22 values in decimal, joined by ",".
std::string FormatShapeText(const Shape& shape);

// The 24 floats of the Frame's nativeShape: each value / 1000, then two zeros.
std::array<Float4, 6> PackShape(const Shape& shape);

// The nearest value on the parameter's step (halves away from zero), clamped to its range.
std::int32_t Snap(const ShapeParameter& parameter, double number);
