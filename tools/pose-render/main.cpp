// purrkey-pose-render OUT.png [key=value ...]
// Renders one pose with the pet's renderer on a headless context. Shaders are read from the source
// tree, so an edited shader shows without rebuilding. Keys:
//   pose=<name of a reference pose, e.g. pose-typing-left or shape-HEAD_SIZE-max> (the start; the
//   keys below change it)
//   size=W,H  camera=0|1|2  shape=<shape text>  tail=<seconds, -1 none>  blink=0..1  attention=a
//   gaze=x,y (window units, y up)  left=col,row[,lift|press]  right=...  focus=col,row
//   mouse=dx,dy  onmouse=w  buttons=l,r  pet=fade,wave,second,envelope  anchor=x,y
//   reaction=time,class,direction  layers=0|1 (default 1)  variant=default|general
//   background=r,g,b (0..1; composited under the cat, default none)
//   skin=<skin file, e.g. skins/siamese/siamese-seal.xml> (default: the built-in grey cat)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pet/app/reference_poses.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/skin_resources.h"
#include "pet/skins/skin_file.h"
#include "platform/gl_headless_surface.h"
#include "platform/gl_png.h"
#include "platform/xml_document_reader.h"

namespace {

// Splits at commas and converts each piece with std::stof, which throws std::invalid_argument on a
// piece that does not start with a number. Empty text gives an empty list, and a trailing comma
// adds nothing: "3,1," yields {3, 1}. The count is not checked here; callers index with at(),
// which throws when values are missing.
std::vector<float> Numbers(const std::string& text) {
  std::vector<float> values;
  std::stringstream stream(text);
  for (std::string item; std::getline(stream, item, ',');) values.push_back(std::stof(item));
  return values;
}

// The numbers end at the first 'l' or 'p', the start of "lift" or "press": "3,1,lift" is cut to
// "3,1,", giving column 3, row 1, lifted. Without a suffix the search returns npos and the whole
// text is used. Fewer than two numbers leave the key inactive, so "left=" removes a key that the
// reference pose had.
PoseKey KeyFrom(const std::string& text) {
  PoseKey key;
  const auto values = Numbers(text.substr(0, text.find_first_of("lp")));
  key.active = values.size() >= 2;
  if (key.active) key.column = values[0], key.row = values[1];
  key.lifted = text.find("lift") != std::string::npos;
  key.pressed = text.find("press") != std::string::npos;
  return key;
}

// Passed to the renderer as its shader source, called by file name. An empty optional means the
// file could not be opened; binary mode keeps the bytes as they are on disk.
std::optional<std::string> SourceShaderFile(const std::string& name) {
  std::ifstream file(std::string(PURRKEY_SOURCE_DIR) + "/pet/shaders/" + name, std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The renderer's form of the skin in `file` (below the skins folder of the source tree).
bool LoadSkin(const std::string& file, SkinResources& resources) {
  const std::filesystem::path root = std::filesystem::path(PURRKEY_SOURCE_DIR) / "skins";
  Skin skin = ClassicSkin();
  std::u16string replaces;
  QtXmlReader reader;
  // A relative skin path is resolved against the current directory, while the shared maps come
  // from the source tree. On failure `resources` is left untouched.
  if (!ReadSkinFile(std::filesystem::absolute(file), SharedMapsFolder(root), skin, replaces, reader)) return false;
  resources = SkinResourcesOf(skin);
  return true;
}

// Returns the exit code 1 so that main can report and leave in one statement; rejected arguments
// exit with 2 instead.
int Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "purrkey-pose-render: %s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: purrkey-pose-render OUT.png [key=value ...]\n");
    return 2;
  }
  // Keys are collected first and applied in a fixed order below, so their order on the command
  // line does not matter. A repeated key keeps its last value.
  std::map<std::string, std::string> options;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "purrkey-pose-render: expected key=value, got %s\n", argv[i]);
      return 2;
    }
    options[argument.substr(0, equals)] = argument.substr(equals + 1);
  }
  // Uses count because operator[] would insert an empty entry for an absent key.
  auto has = [&](const char* key) { return options.count(key) != 0; };

  InstallSourceTailRecording(PURRKEY_SOURCE_DIR);
  ScenePose pose;
  // Must come before the other pose keys: it replaces the whole pose, and they then change single
  // parts of it.
  if (has("pose")) {
    bool found = false;
    for (const NamedPose& named : ReferencePoses())
      if (named.name == options["pose"]) pose = named.pose, found = true;
    if (!found) {
      std::fprintf(stderr, "purrkey-pose-render: no reference pose %s\n", options["pose"].c_str());
      return 2;
    }
  }
  if (has("size")) {
    const auto v = Numbers(options["size"]);
    pose.width = static_cast<int>(v.at(0)), pose.height = static_cast<int>(v.at(1));
  }
  if (has("camera")) pose.cameraMode = std::stoi(options["camera"]);
  if (has("shape")) {
    const auto shape = ParseShapeText(options["shape"], false);
    if (!shape) {
      std::fprintf(stderr, "purrkey-pose-render: bad shape text\n");
      return 2;
    }
    pose.shape = *shape;
  }
  if (has("tail")) pose.tailTime = std::stod(options["tail"]);
  if (has("blink")) pose.blink = std::stof(options["blink"]);
  if (has("attention")) pose.attention = std::stof(options["attention"]);
  if (has("gaze")) {
    const auto v = Numbers(options["gaze"]);
    pose.gazeX = v.at(0), pose.gazeY = v.at(1);
  }
  // Each of these replaces the whole key, flags included: "left=3,1" also clears a lift set by the
  // reference pose.
  if (has("left")) pose.left = KeyFrom(options["left"]);
  if (has("right")) pose.right = KeyFrom(options["right"]);
  if (has("focus")) pose.focus = KeyFrom(options["focus"]);
  if (has("mouse")) {
    const auto v = Numbers(options["mouse"]);
    pose.mouseX = v.at(0), pose.mouseY = v.at(1);
  }
  if (has("onmouse")) pose.onMouse = std::stof(options["onmouse"]);
  if (has("buttons")) {
    const auto v = Numbers(options["buttons"]);
    pose.leftButton = v.at(0), pose.rightButton = v.at(1);
  }
  if (has("pet")) {
    const auto v = Numbers(options["pet"]);
    pose.headPet = {v.at(0), v.at(1), v.at(2), v.at(3)};
  }
  if (has("anchor")) {
    const auto v = Numbers(options["anchor"]);
    pose.petAnchor.x = v.at(0), pose.petAnchor.y = v.at(1);
  }
  if (has("reaction")) {
    const auto v = Numbers(options["reaction"]);
    pose.reaction = {v.at(0), v.at(1), v.at(2), 0};
  }

  std::unique_ptr<GlSurface> surface;
  HRESULT hr = GlHeadlessSurface::Create(surface);
  if (Failed(hr)) return Fail("headless context", hr);
  std::unique_ptr<PetRenderer> renderer;
  // The renderer takes over the surface, so `surface` is null from here on.
  hr = PetRenderer::CreateRenderer(std::move(surface), renderer, SourceShaderFile);
  if (Failed(hr)) return Fail("renderer", hr);
  if (has("skin")) {
    SkinResources skin;
    if (!LoadSkin(options["skin"], skin)) {
      std::fprintf(stderr, "purrkey-pose-render: the skin file %s is rejected\n", options["skin"].c_str());
      return 2;
    }
    hr = renderer->ApplySkinResources(skin);
    if (Failed(hr)) return Fail("skin", hr);
  }
  StageLayout layout;
  const Frame frame = BuildPoseFrame(pose, layout);
  // Has to follow BuildPoseFrame, which fills in the layout that this overrides.
  if (has("layers")) layout.layered = std::stoi(options["layers"]);
  // Without a variant key, the default variant is chosen only for the normal camera with the
  // default shape. An explicit key wins whatever the pose is, and any value other than "default"
  // selects the general one.
  const bool defaultVariant = has("variant") ? options["variant"] == "default"
                                             : pose.cameraMode == kCameraNormal && IsDefaultShape(pose.shape);
  hr = renderer->SetStageLayout(layout, defaultVariant);
  if (Succeeded(hr)) hr = renderer->RenderFrame(pose.width, pose.height, frame, 0, 0, true);
  if (Failed(hr)) return Fail("render", hr);
  if (!has("background")) {
    hr = renderer->SaveFramePng(argv[1]);
    return Succeeded(hr) ? 0 : Fail("png", hr);
  }
  const auto background = Numbers(options["background"]);
  // Four bytes per pixel; the cast comes first so that the product is computed in size_t.
  std::vector<std::uint8_t> pixels(static_cast<size_t>(pose.width) * pose.height * 4);
  hr = renderer->ReadBackBuffer(pixels.data(), pixels.size());
  if (Failed(hr)) return Fail("read back", hr);
  std::vector<std::uint8_t> rgba(pixels.size());
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const float alpha = pixels[i + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) {
      const float premultiplied = pixels[i + 2 - c];  // B, G, R
      // The colour already carries its alpha, so only the background is weighted by 1 - alpha.
      // With colour 40, alpha byte 51 (0.2) and background 1, 40 + 204 + 0.5 truncates to 244. The
      // 0.5 rounds to nearest, and min keeps the sum within a byte.
      rgba[i + c] = static_cast<std::uint8_t>(std::min(255.0f, premultiplied + 255.0f * background.at(c) * (1 - alpha) + 0.5f));
    }
    // The background now fills whatever was transparent, so each pixel is opaque.
    rgba[i + 3] = 255;
  }
  hr = WritePngRgba(argv[1], pose.width, pose.height, rgba.data());
  return Succeeded(hr) ? 0 : Fail("png", hr);
}
