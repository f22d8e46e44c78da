/*
 * Keeps shapes as lines of text in one file per folder. Reading puts the default shape first and
 * then adds the lines that parse, so a missing file still gives one preset. Appending writes one
 * more line and first completes an unfinished last line.
 */
#include "pet/skins/shape_presets.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

#include "pet/base/text.h"

namespace {

// An integer with optional surrounding white space and an optional leading sign.
std::optional<std::int32_t> ParseInteger(std::string_view field) {
  // Reading in binary leaves the CR of a CR LF on the line, so the last field relies on this trim.
  field = TrimWhiteSpace(field);
  const bool plus = field.starts_with('+');
  if (plus) field.remove_prefix(1);
  // from_chars takes a minus but no plus, so the plus is removed by hand; without this test "+-5"
  // would pass as -5.
  if (plus && field.starts_with('-')) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// A preset line: exactly 22 integers within their ranges, style switches on their step; the
// values are snapped onto the slider steps.
std::optional<Shape> ParsePresetLine(std::string_view line) {
  Shape shape{};
  int index = 0;
  std::size_t start = 0;
  while (true) {
    // Tested before the table is indexed, so a 23rd field fails instead of reading past the last
    // row.
    if (index == kShapeParameterCount) return std::nullopt;
    const std::size_t comma = line.find(',', start);
    // Without a further comma the count is larger than the rest of the line, and substr takes what
    // is left.
    const std::optional<std::int32_t> value = ParseInteger(line.substr(start, comma - start));
    if (!value) return std::nullopt;
    const ShapeParameter& parameter = kShapeParameters[index];
    if (!IsInRange(parameter, *value)) return std::nullopt;
    if (IsStyleSwitch(parameter) && !IsOnStep(parameter, *value)) return std::nullopt;
    shape[index++] = Snap(parameter, *value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (index != kShapeParameterCount) return std::nullopt;
  return shape;
}

bool EndsWithLineBreak(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // A missing or empty file counts as complete, so no blank line is written at its start.
  if (!in || in.tellg() <= 0) return true;
  in.seekg(-1, std::ios::end);
  return in.get() == '\n';
}

}  // namespace

std::filesystem::path ShapePresetFile(const std::filesystem::path& folder) {
  return folder / "shape-presets.txt";
}

std::vector<ShapePreset> ReadShapePresets(const std::filesystem::path& folder) {
  std::vector<ShapePreset> presets{{"默认猫", DefaultShape()}};
  std::ifstream in(ShapePresetFile(folder), std::ios::binary);
  std::string line;
  int used = 0;
  for (bool first = true; std::getline(in, line); first = false) {
    std::string_view text = line;
    if (first) text = WithoutUtf8Bom(text);
    if (const std::optional<Shape> shape = ParsePresetLine(text)) {
      // Only usable lines are counted, so a preset's number changes when an earlier usable line is
      // removed.
      presets.push_back({"自定义造型 " + std::to_string(++used), *shape});
    }
  }
  return presets;
}

HRESULT AppendShapePreset(const Shape& shape, const std::filesystem::path& folder) {
  const std::filesystem::path file = ShapePresetFile(folder);
  // A last line without its line end (edited by hand) would otherwise swallow the new preset.
  const bool needsLineBreak = !EndsWithLineBreak(file);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (needsLineBreak) out << "\r\n";
  out << FormatShapeText(shape) << "\r\n";
  // Flushing brings a failed write into the stream's state before the result is taken from it.
  out.flush();
  return out ? S_OK : E_FAIL;
}
