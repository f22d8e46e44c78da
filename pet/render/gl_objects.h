#pragma once
// Owning handles of GL objects, deleted when the handle goes (the context must be current).
// Free of the GL loader's header, so the renderer's header can be included anywhere; the sources
// that call GL include <epoxy/gl.h> themselves.
#include <utility>

#include "pet/base/hresult.h"

using GlName = unsigned int;  // GLuint: the name of a GL object
using GlEnum = unsigned int;  // GLenum

enum class GlKind { kTexture, kFramebuffer, kBuffer, kSampler, kQuery, kVertexArray, kProgram, kShader };

class GlObject {
 public:
  GlObject() = default;
  GlObject(GlKind kind, GlName id) : kind_(kind), id_(id) {}
  ~GlObject() { Reset(); }
  GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(std::exchange(other.id_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    if (this != &other) {
      Reset();
      kind_ = other.kind_;
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;

  GlName id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset();

 private:
  GlKind kind_ = GlKind::kTexture;
  GlName id_ = 0;
};

GlObject NewTexture();
GlObject NewFramebuffer();
GlObject NewBuffer();
GlObject NewSampler();
GlObject NewQuery();
GlObject NewVertexArray();

// The HRESULT of the GL error flags raised since the last call: E_OUTOFMEMORY for
// GL_OUT_OF_MEMORY, E_FAIL for any other error, S_OK when none. Clears all flags.
HRESULT TakeGlError();
