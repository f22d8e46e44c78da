/*
 * Renders one frame of a skin off-screen and shrinks it into an opaque picture for the dialog.
 * SkinPreviewRenderer keeps one pet between calls and gives it the shape and resources of each
 * skin in turn. Render reads the frame back as bytes and ReducePreview averages them over the
 * background. GL work, including the pet's destruction, happens inside a HeadlessContextScope.
 */
#include "pet/windows/skin_dialog_preview.h"

#include <algorithm>

#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "pet/render/skin_resources.h"
#include "platform/headless_gl_context.h"

namespace {

// The pet is assigned only after the renderer exists, so a failure leaves it null and the next
// Render tries again.
HRESULT CreatePreviewPet(const Shape& shape, std::unique_ptr<PetState>& pet) {
  std::unique_ptr<PetRenderer> renderer;
  if (const HRESULT hr = PetRenderer::CreateHeadless(renderer); Failed(hr)) return hr;
  pet = std::make_unique<PetState>(std::move(renderer), shape);
  return S_OK;
}

}  // namespace

// Limits the doubled frame to 2048 pixels a side.
int PreviewSupersampling(int width, int height) { return width <= 1024 && height <= 1024 ? 2 : 1; }

PreviewImage ReducePreview(const std::uint8_t* rgba, int width, int height, int factor) {
  const unsigned n = static_cast<unsigned>(factor * factor);
  const int sourceWidth = width * factor;
  const int sourceHeight = height * factor;
  const unsigned background[3] = {(kPreviewBackground >> 16) & 0xFF, (kPreviewBackground >> 8) & 0xFF,
                                  kPreviewBackground & 0xFF};
  PreviewImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned colour[3] = {0, 0, 0};
      unsigned uncovered = 0;
      for (int dy = 0; dy < factor; ++dy) {
        // With height 2 and factor 2, output row 0 reads source rows 3 and 2.
        const int sourceRow = sourceHeight - 1 - (y * factor + dy);  // the source is bottom row first
        const std::uint8_t* pixel = rgba + (static_cast<std::size_t>(sourceRow) * sourceWidth + x * factor) * 4;
        for (int dx = 0; dx < factor; ++dx, pixel += 4) {
          for (int c = 0; c < 3; ++c) colour[c] += pixel[c];
          uncovered += 255u - pixel[3];
        }
      }
      std::uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        // Colours are premultiplied, so they are summed as they are and the background is added by
        // the uncovered share. Adding n * 127 rounds to nearest: four fully transparent pixels
        // over 246 give (1020 * 246 + 508) / 1020 = 246.
        const unsigned value = (colour[c] * 255 + uncovered * background[c] + n * 127) / (n * 255);
        out = (out << 8) | std::min(value, 255u);
      }
      image.pixels[static_cast<std::size_t>(y) * width + x] = out;
    }
  }
  return image;
}

SkinPreviewRenderer::SkinPreviewRenderer() = default;
// The renderer deletes its GL objects in its own context, which must be able to take the thread.
SkinPreviewRenderer::~SkinPreviewRenderer() {
  const HeadlessContextScope scope;
  // Reset by hand because members are destroyed after this body, when the scope has already ended.
  pet_.reset();
}

HRESULT SkinPreviewRenderer::Render(const Skin& skin, int width, int height, PreviewImage& image) {
  const HeadlessContextScope scope;
  if (!pet_) {
    if (const HRESULT hr = CreatePreviewPet(skin.shape, pet_); Failed(hr)) return hr;
  }
  pet_->SetShape(skin.shape);
  if (const HRESULT hr = pet_->renderer->ApplySkinResources(SkinResourcesOf(skin)); Failed(hr)) return hr;
  const int factor = PreviewSupersampling(width, height);
  const int sourceWidth = width * factor;
  const int sourceHeight = height * factor;
  pet_->Reset();
  if (const HRESULT hr = pet_->RenderStill(sourceWidth, sourceHeight); Failed(hr)) return hr;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sourceWidth) * sourceHeight * 4);
  if (const HRESULT hr = pet_->renderer->ReadPixels(0, 0, static_cast<unsigned>(sourceWidth),
                                                     static_cast<unsigned>(sourceHeight), rgba.data());
      Failed(hr))
    return hr;
  // Written only after every step has succeeded; on failure the caller's image is untouched.
  image = ReducePreview(rgba.data(), width, height, factor);
  return S_OK;
}
