#pragma once
// Owning handles of GL objects, deleted when the handle goes (the context must be current).
#include <epoxy/gl.h>

#include "pet/base/hresult.h"

#include <utility>

enum class GlKind { kTexture, kFramebuffer, kBuffer, kSampler, kQuery, kVertexArray, kProgram, kShader };

class GlObject {
 public:
  GlObject() = default;
  GlObject(GlKind kind, GLuint id) : kind_(kind), id_(id) {}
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

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset();

 private:
  GlKind kind_ = GlKind::kTexture;
  GLuint id_ = 0;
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
