/*
 * Composes a picture in four steps: read the renderer's last frame back, upload it to a texture,
 * draw the labels onto that texture through a framebuffer, and read the result back for the PNG
 * writer. The GL calls rely on the context that the first read leaves current, so that read must
 * stay first.
 */
#include "tools/replay/label_shot.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "pet/render/frame_png.h"
#include "pet/render/gl_objects.h"
#include "pet/render/pet_renderer.h"
#include "pet/skins/skin.h"
#include "platform/gl_png.h"
#include "platform/key_ink_atlas_image.h"

// The layer's own clock stands still at 0; Save hands the drawing time to DrawLabels instead.
LabelShot::LabelShot() : layer_([] { return 0.0; }, LoadKeyInkAtlas, ClassicSkin().keyInk) {}

HRESULT LabelShot::Save(PetRenderer& renderer, const KeyInkLabels& labels, double now, const std::string& path) {
  const int width = static_cast<int>(renderer.width()), height = static_cast<int>(renderer.height());
  // Widening the first factor keeps the whole product out of int arithmetic.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  HRESULT hr = renderer.ReadPixels(0, 0, width, height, pixels.data());  // leaves its context current
  if (Failed(hr)) return hr;
  GlObject target = NewTexture();
  glBindTexture(GL_TEXTURE_2D, target.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  GlObject framebuffer = NewFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.id(), 0);
  glViewport(0, 0, width, height);
  hr = layer_.DrawLabels(labels, now, width, height);
  if (Succeeded(hr)) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // glReadPixels returns nothing, so its failure shows only in the GL error state.
    hr = TakeGlError();
  }
  // Unbinds on the failure path too, before the framebuffer and texture objects go out of scope.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (Failed(hr)) return hr;
  const std::vector<std::uint8_t> straight = StraightRowsTopFirst(pixels.data(), width, height);
  return WritePngRgba(path, width, height, straight.data());
}
