#pragma once
// Renderers on a headless context for the GL tests, with shader files that may be replaced by
// name (a broken file, or small probe shaders whose output shows which pass drew a pixel).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "pet/render/pet_renderer.h"
#include "platform/gl_headless_surface.h"

inline ShaderFileReader ShaderFilesWith(std::map<std::string, std::string> replaced) {
  ShaderFileReader program = ProgramShaderFiles();
  return [program, replaced](const std::string& name) -> std::optional<std::string> {
    auto found = replaced.find(name);
    if (found != replaced.end()) return found->second;
    return program(name);
  };
}

inline HRESULT MakeHeadlessRenderer(std::unique_ptr<PetRenderer>& renderer,
                                    ShaderFileReader files = ProgramShaderFiles()) {
  std::unique_ptr<GlSurface> surface;
  HRESULT hr = GlHeadlessSurface::Create(surface);
  if (Failed(hr)) return hr;
  return PetRenderer::CreateRenderer(std::move(surface), renderer, std::move(files));
}
