#pragma once
// One request line of the preview service: which skin, which camera, which image.
#include <optional>
#include <string_view>

#include "pet/skins/shape.h"

enum class PreviewOutput {
  kIndexFile,     // "<index>.png": the skin with its own shape, thumbnail framing
  kShapeFile,     // "shape.png"
  kSharedMemory,  // side x side into the shape editor's block
};

struct PreviewRequest {
  int index = 0;
  int camera = 0;  // 0 pet window framing, 1 whole cat, 2 face close-up
  std::optional<Shape> shape;  // none: the skin's own
  PreviewOutput output = PreviewOutput::kIndexFile;
  int width = 0;
  int height = 0;
};

// Parses "index", "index|camera|shape" or, with a shared frame whose largest side is given,
// "index|camera|side|shape" for cameras 1 and 2. nullopt for anything malformed. The line holds
// only digits, "," and "|" (the reader has checked).
std::optional<PreviewRequest> ParsePreviewRequest(std::string_view line, std::optional<int> sharedFrameSide);
