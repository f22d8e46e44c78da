// The user's shape presets file: every preset read from it is a valid shape.
#include "pet/skins/shape_presets.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = FuzzFolder() / "presets";
  WriteInput(ShapePresetFile(folder), data, size);
  for (const ShapePreset& preset : ReadShapePresets(folder))
    for (std::size_t i = 0; i < preset.values.size(); ++i)
      if (!IsInRange(kShapeParameters[i], preset.values[i])) __builtin_trap();
  return 0;
}
