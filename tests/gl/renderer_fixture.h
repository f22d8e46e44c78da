#pragma once
// Renderers on a headless context for the GL tests, with shader files that may be replaced by
// name (a broken file, or small probe shaders whose output shows which pass drew a pixel).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "pet/behaviour/key_cell_projection.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_renderer.h"
#include "platform/gl_headless_surface.h"

inline ShaderFileReader ShaderFilesWith(std::map<std::string, std::string> replaced) {
  ShaderFileReader program = ProgramShaderFiles();
  return [program, replaced](const std::string& name) -> std::optional<std::string> {
    auto found = replaced.find(name);
    if (found != replaced.end()) return found->second;
    return program(name);
  };
}

inline HRESULT MakeHeadlessRenderer(std::unique_ptr<PetRenderer>& renderer,
                                    ShaderFileReader files = ProgramShaderFiles()) {
  return PetRenderer::CreateHeadless(renderer, std::move(files));
}

// A seated cat with the default shape, laid out for the window size.
inline Frame PoseAt(int width, int height, StageLayout& layout) {
  Frame frame{};
  for (Float4& v : frame.nativeShape) v = Float4{1, 1, 1, 1};
  frame.clockInput = Float4{1, 0.016f, 0, 1};
  frame.nativeTailMeta.x = -1;
  frame.nativeTailDirty = Float4{900, 500, 1100, 700};
  FitStage(frame, width, height, layout);
  return frame;
}

// The cat's left paw over the key at (column, row centre), lowered by `down` camera units towards
// it and dipping it by `dip`; the head turns to the key.
inline void StrikeKey(Frame& f, float column, float row, float down, float dip) {
  const CameraPoint desk = ProjectKeyCell(column, row);
  const float x = static_cast<float>(desk.x), y = static_cast<float>(desk.y);
  f.handData[0] = Float4{x, y - 30 + down, 1, 1};
  f.handData[1] = Float4{column, row, dip, 0};
  f.handData[2] = Float4{x, y, 0.9f, 0};
  f.keyFocus = Float4{x, y, 1, 0};
}

// Probe pixel shaders in place of the drawing ones. A scene probe paints its whole quad with
// red = its shader number - 200 over 255, green = 64·scratch + 32·partial + 16·layered over 255,
// blue = clockInput.x, alpha 1. Bakes paint their pass index; the hit probe writes
// (pickInput.x, pickInput.y, pickInput.z, texel index).
inline std::string SceneProbe(int id) {
  return "out vec4 fragColor;\n"
         "void main() {\n"
         "  float flags = float(64 * nativeStage.y + 32 * nativeStage.w + 16 * nativeStage.z);\n"
         "  fragColor = vec4(float(" + std::to_string(id - 200) + ") / 255.0, flags / 255.0, clockInput.x, 1.0);\n"
         "}\n";
}

inline std::map<std::string, std::string> ProbeShaderFiles() {
  std::map<std::string, std::string> files;
  for (int id : {204, 205, 208, 209, 211, 212}) files[std::to_string(id) + ".glsl"] = SceneProbe(id);
  const std::string bake =
      "out vec4 fragColor;\n"
      "void main() { fragColor = vec4(float(nativeStage.x + 1) / 8.0, 0.0, 0.0, 1.0); }\n";
  files["206.glsl"] = bake;
  files["210.glsl"] = bake;
  files["203.glsl"] =
      "out vec4 fragColor;\n"
      "void main() { fragColor = vec4(pickInput.xyz, floor(gl_FragCoord.x)); }\n";
  return files;
}

inline HRESULT MakeProbeRenderer(std::unique_ptr<PetRenderer>& renderer,
                                 std::map<std::string, std::string> replaced = {}) {
  std::map<std::string, std::string> files = ProbeShaderFiles();
  for (auto& [name, text] : replaced) files[name] = text;
  return MakeHeadlessRenderer(renderer, ShaderFilesWith(files));
}

// One pixel of the last frame, (x, y) from the top-left, as R, G, B, A.
inline std::array<int, 4> PixelAt(PetRenderer& renderer, unsigned x, unsigned y) {
  std::uint8_t p[4] = {};
  EXPECT_EQ(renderer.ReadPixels(x, renderer.height() - 1 - y, 1, 1, p), S_OK);
  return {p[0], p[1], p[2], p[3]};
}
