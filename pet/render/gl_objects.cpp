/*
 * Creates GL objects as owning handles, deletes them by the kind stored beside the name, and folds
 * GL's error flags into one HRESULT.
 */
#include "pet/render/gl_objects.h"

#include <epoxy/gl.h>

#include <type_traits>

#include "pet/base/hresult.h"

// The header spells these types without the GL loader; a mismatch would break passing &id_ to GL,
// so it stops the build.
static_assert(std::is_same_v<GlName, GLuint> && std::is_same_v<GlEnum, GLenum>);

void GlObject::Reset() {
  if (id_ == 0) return;
  switch (kind_) {
    case GlKind::kTexture: glDeleteTextures(1, &id_); break;
    case GlKind::kFramebuffer: glDeleteFramebuffers(1, &id_); break;
    case GlKind::kBuffer: glDeleteBuffers(1, &id_); break;
    case GlKind::kSampler: glDeleteSamplers(1, &id_); break;
    case GlKind::kQuery: glDeleteQueries(1, &id_); break;
    case GlKind::kVertexArray: glDeleteVertexArrays(1, &id_); break;
    case GlKind::kProgram: glDeleteProgram(id_); break;
    case GlKind::kShader: glDeleteShader(id_); break;
  }
  // Zero marks an empty handle, so a second Reset, such as the destructor's, does nothing.
  id_ = 0;
}

namespace {

using GlGenerator = void(GLAPIENTRY*)(GLsizei, GLuint*);

GlObject Generate(GlKind kind, GlGenerator generate) {
  // If the call writes no name, the handle stays empty.
  GLuint id = 0;
  generate(1, &id);
  return GlObject(kind, id);
}

}  // namespace

GlObject NewTexture() { return Generate(GlKind::kTexture, glGenTextures); }
GlObject NewFramebuffer() { return Generate(GlKind::kFramebuffer, glGenFramebuffers); }
GlObject NewBuffer() { return Generate(GlKind::kBuffer, glGenBuffers); }
GlObject NewSampler() { return Generate(GlKind::kSampler, glGenSamplers); }
GlObject NewQuery() { return Generate(GlKind::kQuery, glGenQueries); }
GlObject NewVertexArray() { return Generate(GlKind::kVertexArray, glGenVertexArrays); }

HRESULT TakeGlError() {
  HRESULT hr = S_OK;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    // The first error returned decides the result; the loop runs on only to clear the remaining
    // flags.
    if (hr == S_OK) hr = error == GL_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_FAIL;
  }
  return hr;
}
