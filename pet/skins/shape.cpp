/*
 * Converts a cat's build between an integer array, comma-separated decimal text and floats for the
 * shaders. One parameter table drives this: the parsers check values against its ranges and steps,
 * and a row's index is also the value's place in the array, the text and the packed floats. Both
 * public parsers call one template, so byte and UTF-16 text follow the same rules.
 */
#include "pet/skins/shape.h"

#include <algorithm>
#include <cmath>

// Row order is part of the stored format: a row inserted in the middle would shift the meaning of
// texts already written.
const std::array<ShapeParameter, kShapeParameterCount> kShapeParameters = {{
    {"HEAD_SIZE", "整体", "头部大小", 750, 1250, 1000, 10},
    {"CAT_HEAD_FACE_FULLNESS", "整体", "脸部胖瘦", 780, 1100, 1000, 10},
    {"BODY_FULLNESS", "整体", "身体胖瘦", 780, 1260, 1000, 10},
    {"BODY_LENGTH", "整体", "身体长度", 820, 1200, 1000, 10},
    {"CAT_HEAD_EYE_SIZE", "眼睛", "眼睛大小", 880, 1120, 1000, 10},
    {"CAT_HEAD_PUPIL_SIZE", "眼睛", "瞳仁大小", 620, 1320, 1000, 10},
    {"CAT_HEAD_EYE_SPACING", "眼睛", "眼距", 240, 400, 351, 1},
    {"CAT_HEAD_EAR_SIZE", "耳朵", "耳朵大小", 840, 1380, 1000, 10},
    {"CAT_HEAD_EAR_SHARPNESS", "耳朵", "耳尖圆锐", 0, 800, 500, 10},
    {"CAT_HEAD_EAR_SPACING", "耳朵", "耳间距", 720, 1240, 1000, 10},
    {"CAT_HEAD_NOSE_SIZE", "鼻口", "鼻头大小", 780, 1220, 1000, 10},
    {"CAT_HEAD_NOSE_HEIGHT", "鼻口", "鼻头圆扁", 800, 1200, 1000, 10},
    {"CAT_HEAD_MOUTH_WIDTH", "鼻口", "嘴巴宽度", 840, 1340, 1000, 10},
    {"CAT_HEAD_MOUTH_LENGTH", "鼻口", "嘴巴长度", 820, 1160, 1000, 10},
    {"PAW_SIZE", "爪尾", "四爪大小", 880, 1140, 1000, 10},
    {"TAIL_LENGTH", "爪尾", "尾巴长度", 760, 1180, 1000, 10},
    {"TAIL_THICKNESS", "爪尾", "尾巴粗细", 720, 1320, 1000, 10},
    {"CAT_HEAD_LONG_HAIR", "整体", "被毛类型", 0, 1000, 0, 1000},
    {"CAT_HEAD_EYE_STYLE", "眼睛", "眼睛样式", 0, 1000, 0, 1000},
    {"CAT_HEAD_PUPIL_STYLE", "眼睛", "瞳仁样式", 0, 1000, 0, 1000},
    {"CAT_HEAD_LASH_STYLE", "眼睛", "睫毛样式", 0, 1000, 0, 1000},
    {"CAT_HEAD_MOUTH_STYLE", "鼻口", "嘴巴样式", 0, 1000, 0, 1000},
}};

namespace {

// The largest maximum in the table has 4 digits. Stopping there also keeps the running value below
// 10000, so it cannot overflow.
constexpr int kMaxDigits = 4;

// Texts of 17 or 18 values were written before the later parameters existed.
bool IsOlderTextEnd(int index) { return index == 16 || index == 17; }

template <typename Char>
std::optional<Shape> ParseShapeTextOf(std::basic_string_view<Char> text, bool strict) {
  // Starting from the defaults fills in the parameters that a shorter lenient text leaves out.
  Shape shape = DefaultShape();
  std::size_t pos = 0;
  for (int index = 0; index < kShapeParameterCount; ++index) {
    std::int32_t value = 0;
    int digits = 0;
    while (pos < text.size() && text[pos] >= Char('0') && text[pos] <= Char('9')) {
      if (++digits > kMaxDigits) return std::nullopt;
      value = value * 10 + static_cast<std::int32_t>(text[pos] - Char('0'));
      ++pos;
    }
    if (digits == 0) return std::nullopt;

    const ShapeParameter& parameter = kShapeParameters[index];
    if (!IsInRange(parameter, value)) return std::nullopt;
    // In a lenient text 853 passes for a step of 10 and is stored as it stands, not snapped; a
    // style switch of 500 fails in both modes.
    if ((strict || IsStyleSwitch(parameter)) && !IsOnStep(parameter, value)) return std::nullopt;
    shape[index] = value;

    const bool atEnd = pos == text.size();
    // The last value must end the text, so a trailing comma or a 23rd value fails.
    if (index == kShapeParameterCount - 1) return atEnd ? std::optional(shape) : std::nullopt;
    if (atEnd && !strict && IsOlderTextEnd(index)) return shape;
    if (atEnd || text[pos] != Char(',')) return std::nullopt;
    ++pos;
  }
  return std::nullopt;
}

}  // namespace

Shape DefaultShape() {
  Shape shape{};
  for (int i = 0; i < kShapeParameterCount; ++i) shape[i] = kShapeParameters[i].defaultValue;
  return shape;
}

bool IsInRange(const ShapeParameter& parameter, std::int32_t value) {
  return value >= parameter.minimum && value <= parameter.maximum;
}

// Steps count from the minimum. The range needs its own check: 2000 is on a style switch's step
// but outside its range.
bool IsOnStep(const ShapeParameter& parameter, std::int32_t value) {
  return (value - parameter.minimum) % parameter.step == 0;
}

bool IsStyleSwitch(const ShapeParameter& parameter) { return parameter.step == kShapeSwitchStep; }

bool IsDefaultShape(const Shape& shape) { return shape == DefaultShape(); }

std::optional<Shape> ParseShapeText(std::string_view text, bool strict) {
  return ParseShapeTextOf(text, strict);
}

std::optional<Shape> ParseShapeText(std::u16string_view text, bool strict) {
  return ParseShapeTextOf(text, strict);
}

std::string FormatShapeText(const Shape& shape) {
  std::string text;
  for (int i = 0; i < kShapeParameterCount; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(shape[i]);
  }
  return text;
}

std::array<Float4, 6> PackShape(const Shape& shape) {
  std::array<float, 24> floats{};
  // 351 becomes 0.351. Indices 22 and 23 are not written and stay zero.
  for (int i = 0; i < kShapeParameterCount; ++i) floats[i] = static_cast<float>(shape[i]) / 1000.0f;
  std::array<Float4, 6> packed;
  for (int v = 0; v < 6; ++v) {
    packed[v] = {floats[4 * v], floats[4 * v + 1], floats[4 * v + 2], floats[4 * v + 3]};
  }
  return packed;
}

// With a minimum of 750 and a step of 10, 854 is 10.4 steps from the minimum and gives 850, while
// 855 gives 860. The table's ranges are whole numbers of steps, so a clamped result is on the step
// too.
std::int32_t Snap(const ShapeParameter& parameter, double number) {
  const double steps = std::round((number - parameter.minimum) / parameter.step);
  const double snapped = parameter.minimum + steps * parameter.step;
  return static_cast<std::int32_t>(
      std::clamp(snapped, static_cast<double>(parameter.minimum), static_cast<double>(parameter.maximum)));
}
