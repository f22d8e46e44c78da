#include "pet/render/gl_objects.h"

#include "pet/base/hresult.h"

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
  id_ = 0;
}


GlObject NewTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlObject(GlKind::kTexture, id);
}

GlObject NewFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return GlObject(GlKind::kFramebuffer, id);
}

GlObject NewBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlObject(GlKind::kBuffer, id);
}

GlObject NewSampler() {
  GLuint id = 0;
  glGenSamplers(1, &id);
  return GlObject(GlKind::kSampler, id);
}

GlObject NewQuery() {
  GLuint id = 0;
  glGenQueries(1, &id);
  return GlObject(GlKind::kQuery, id);
}

GlObject NewVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlObject(GlKind::kVertexArray, id);
}

HRESULT TakeGlError() {
  HRESULT hr = S_OK;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (hr == S_OK) hr = error == GL_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_FAIL;
  }
  return hr;
}
