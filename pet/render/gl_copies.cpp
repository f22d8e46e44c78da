/*
 * Reads a texture or sampler into plain memory and builds an equal object from that memory. The
 * reading half runs with the source context current and the making half with the destination's;
 * the copy struct is all that passes between them. Both halves walk the same parameter tables, so
 * an array index means the same setting on either side. The texture functions leave their target
 * unbound and the pixel alignment at 4, and hand over a result only when GL reported no error.
 */
#include "pet/render/gl_copies.h"

#include <epoxy/gl.h>

namespace {

// The order fixes what each entry of TextureCopy::parameters means; ReadTexture takes entry 3 as
// its last level.
constexpr GLenum kTextureParameters[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_BASE_LEVEL,
                                          GL_TEXTURE_MAX_LEVEL};
constexpr GLenum kSamplerParameters[6] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                          GL_TEXTURE_WRAP_T,     GL_TEXTURE_WRAP_R,     GL_TEXTURE_COMPARE_MODE};
constexpr GLenum kSamplerLods[3] = {GL_TEXTURE_MIN_LOD, GL_TEXTURE_MAX_LOD, GL_TEXTURE_LOD_BIAS};

// The type a texel of the format is read and written in; 0 for a format not copied.
GLenum TexelType(int internalFormat, std::size_t& texelBytes) {
  switch (internalFormat) {
    case GL_RGBA8: texelBytes = 4; return GL_UNSIGNED_BYTE;
    case GL_RGBA16F: texelBytes = 8; return GL_HALF_FLOAT;
    case GL_RGBA32F: texelBytes = 16; return GL_FLOAT;
    default: texelBytes = 0; return 0;
  }
}

// Asked of whichever context is current: a sampler read without the extension keeps 1, and one
// made without it drops the value.
bool Anisotropic() { return epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"); }

}  // namespace

HRESULT ReadTexture(GLenum target, GLuint name, TextureCopy& copy) {
  if (target != GL_TEXTURE_2D && target != GL_TEXTURE_2D_ARRAY) return E_INVALIDARG;
  // Filled locally, so a failure leaves the caller's copy as it was.
  TextureCopy read;
  read.target = target;
  glBindTexture(target, name);
  for (int i = 0; i < 4; ++i) glGetTexParameteriv(target, kTextureParameters[i], &read.parameters[i]);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &read.internalFormat);
  std::size_t texelBytes = 0;
  const GLenum type = TexelType(read.internalFormat, texelBytes);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL's default maximum level is 1000, so the loop usually ends at the first level of zero size.
  // An uncopied format has type 0 and reads nothing.
  for (int level = 0; type != 0 && level <= read.parameters[3]; ++level) {
    TextureCopy::Level made;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &made.width);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &made.height);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &made.depth);
    if (made.width == 0 || made.height == 0 || made.depth == 0) break;
    // Starting from the std::size_t factor keeps the product out of int. A 256 x 256 half-float
    // level takes 8 * 256 * 256 = 524288 bytes.
    made.bytes.resize(texelBytes * made.width * made.height * made.depth);
    glGetTexImage(target, level, GL_RGBA, type, made.bytes.data());
    read.levels.push_back(std::move(made));
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindTexture(target, 0);
  const HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  // Also the answer for a texture whose level 0 was never given an image.
  if (type == 0 || read.levels.empty()) return E_NOTIMPL;
  copy = std::move(read);
  return S_OK;
}

HRESULT MakeTextureFrom(const TextureCopy& copy, GlObject& texture) {
  std::size_t texelBytes = 0;
  const GLenum type = TexelType(copy.internalFormat, texelBytes);
  if (type == 0) return E_INVALIDARG;
  // Until the final move the new texture belongs to this handle, which deletes it on the error
  // return.
  GlObject made = NewTexture();
  glBindTexture(copy.target, made.id());
  for (int i = 0; i < 4; ++i) glTexParameteri(copy.target, kTextureParameters[i], copy.parameters[i]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The index in the vector is the mip level, because ReadTexture starts at 0 and stops at the
  // first gap.
  for (std::size_t level = 0; level < copy.levels.size(); ++level) {
    const TextureCopy::Level& l = copy.levels[level];
    const GLint at = static_cast<GLint>(level);
    if (copy.target == GL_TEXTURE_2D_ARRAY)
      glTexImage3D(copy.target, at, copy.internalFormat, l.width, l.height, l.depth, 0, GL_RGBA, type, l.bytes.data());
    else
      glTexImage2D(copy.target, at, copy.internalFormat, l.width, l.height, 0, GL_RGBA, type, l.bytes.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(copy.target, 0);
  const HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  texture = std::move(made);
  return S_OK;
}

void ReadSampler(GLuint name, SamplerCopy& copy) {
  for (int i = 0; i < 6; ++i) glGetSamplerParameteriv(name, kSamplerParameters[i], &copy.parameters[i]);
  for (int i = 0; i < 3; ++i) glGetSamplerParameterfv(name, kSamplerLods[i], &copy.lods[i]);
  glGetSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, copy.border);
  // 1 is GL's default and means no anisotropic filtering.
  copy.anisotropy = 1.0f;
  if (Anisotropic()) glGetSamplerParameterfv(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, &copy.anisotropy);
}

// Sets everything by name, so no texture unit's binding changes. Errors stay flagged for the next
// TakeGlError.
GlObject MakeSamplerFrom(const SamplerCopy& copy) {
  GlObject sampler = NewSampler();
  const GLuint id = sampler.id();
  for (int i = 0; i < 6; ++i) glSamplerParameteri(id, kSamplerParameters[i], copy.parameters[i]);
  for (int i = 0; i < 3; ++i) glSamplerParameterf(id, kSamplerLods[i], copy.lods[i]);
  glSamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, copy.border);
  if (Anisotropic()) glSamplerParameterf(id, GL_TEXTURE_MAX_ANISOTROPY_EXT, copy.anisotropy);
  return sampler;
}
