#pragma once
// Exact copies of textures and samplers from one GL context into another that shares no objects
// with it: every level read back in its own format and uploaded as it was, so a shader samples
// the same values in both.
#include <cstdint>
#include <vector>

#include "pet/render/gl_objects.h"

struct TextureCopy {
  struct Level {
    int width = 0, height = 0, depth = 0;
    std::vector<std::uint8_t> bytes;
  };
  GlEnum target = 0;  // GL_TEXTURE_2D or GL_TEXTURE_2D_ARRAY
  int internalFormat = 0;
  int parameters[4] = {};  // minifying and magnifying filter, base and maximum level
  std::vector<Level> levels;
};

struct SamplerCopy {
  int parameters[6] = {};  // filters, wraps, compare mode
  float lods[3] = {};      // minimum, maximum, bias
  float border[4] = {};
  float anisotropy = 1.0f;
};

// Reads the texture `name` of `target` of the current context: RGBA with 8-bit, half or full float
// channels (E_NOTIMPL for other formats).
HRESULT ReadTexture(GlEnum target, GlName name, TextureCopy& copy);
// Makes the copy in the current context.
HRESULT MakeTextureFrom(const TextureCopy& copy, GlObject& texture);

void ReadSampler(GlName name, SamplerCopy& copy);
GlObject MakeSamplerFrom(const SamplerCopy& copy);
