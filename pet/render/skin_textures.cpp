/*
 * Decodes a strip of square tiles and uploads it either whole or cut into array slices. The
 * caller's texture is replaced only once the upload has raised no GL error.
 */
#include "pet/render/skin_textures.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/gl_png.h"

namespace {

// Halves down to 1, counting both ends: 8 gives 4 levels (8, 4, 2, 1).
int MipCount(int size) {
  int count = 1;
  while (size > 1) {
    size /= 2;
    ++count;
  }
  return count;
}

}  // namespace

HRESULT LoadSkinTexture(const std::string& path, int tiles, bool asArray, GlObject& texture) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  HRESULT hr = ReadPngRgba(path, width, height, pixels);
  if (Failed(hr)) return hr;
  if (height < 2 || height > 1024 || width != tiles * height) return E_INVALIDARG;

  GlObject made = NewTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (!asArray) {
    glBindTexture(GL_TEXTURE_2D, made.id());
    // With a single level declared, the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    glBindTexture(GL_TEXTURE_2D_ARRAY, made.id());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, MipCount(height) - 1);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, height, height, tiles, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Rows of one tile lie a whole picture width apart. With height 256, slice 2 starts 2048 bytes
    // into the first row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    for (int slice = 0; slice < tiles; ++slice)
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, slice, height, height, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixels.data() + static_cast<std::size_t>(slice) * height * 4);
    // Unpack state belongs to the context and would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  }
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  texture = std::move(made);
  return S_OK;
}
