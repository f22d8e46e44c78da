#pragma once
// The skin dialog's preview: one still frame of a skin, rendered off-screen by a pet of the
// dialog's own at twice the size and reduced onto the dialog's background.
#include <cstdint>
#include <memory>
#include <vector>

#include "pet/base/hresult.h"
#include "pet/skins/skin.h"

class PetState;

constexpr std::uint32_t kPreviewBackground = 0xF6F5F1;  // RGB(246, 245, 241)

struct PreviewImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top first
};

// 2 when both sides are at most 1024 pixels, else 1.
int PreviewSupersampling(int width, int height);

// Premultiplied R, G, B, A rows, bottom row first, of (width × factor) × (height × factor)
// pixels: every factor × factor block becomes one pixel composited over the background.
PreviewImage ReducePreview(const std::uint8_t* rgba, int width, int height, int factor);

class SkinPreviewRenderer {
 public:
  SkinPreviewRenderer();
  ~SkinPreviewRenderer();
  SkinPreviewRenderer(const SkinPreviewRenderer&) = delete;
  SkinPreviewRenderer& operator=(const SkinPreviewRenderer&) = delete;

  // The skin with its own shape at width × height; the renderer's failure when it refuses the
  // skin or the frame. The headless renderer is made on first use.
  HRESULT Render(const Skin& skin, int width, int height, PreviewImage& image);

 private:
  std::unique_ptr<PetState> pet_;
};
