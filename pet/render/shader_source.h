#pragma once
// GLSL text of a numbered pet shader: the stage define and any further defines of the build, the
// prelude, then the shader file with its `#include "name.glsl"` lines replaced by those files
// (each file at most once).
#include <functional>
#include <optional>
#include <string>

#include "pet/base/hresult.h"

// Reads a shader file by name ("201.glsl", "prelude.glsl"); nullopt when there is none.
using ShaderFileReader = std::function<std::optional<std::string>(const std::string& name)>;

// The shader files of a folder, such as another source tree's pet/shaders.
ShaderFileReader ShaderFilesInFolder(const std::string& folder);

enum class ShaderStage { kVertex, kPixel };

// The HRESULT of a shader file that is not there (ERROR_RESOURCE_NAME_NOT_FOUND).
constexpr HRESULT kShaderFileMissing = HResultFromWin32(1814);

HRESULT BuildShaderSource(const ShaderFileReader& read, int id, ShaderStage stage, std::string& source,
                          const char* defines = "");
