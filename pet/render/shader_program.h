#pragma once
// Compiling and linking the numbered pet shaders. A pixel shader is linked with the vertex shader
// its passes draw with: 202 (the layer quad) for the scene shaders, 201 (the full-window
// triangle) for the hit, bake and composite shaders.
#include <string>

#include "pet/render/gl_objects.h"
#include "pet/render/shader_source.h"

int VertexShaderFor(int pixelShaderId);

// Compile failures are E_INVALIDARG, with the compiler's log written to standard error. defines:
// lines put in front of the source (a build of the shader).
HRESULT CompileShader(const ShaderFileReader& read, int id, ShaderStage stage, GlObject& shader,
                      const char* defines = "");
// The same from the text BuildShaderSource made; id only names the shader in the log.
HRESULT CompileShaderSource(const std::string& source, int id, ShaderStage stage, GlObject& shader);

// Links the pair, binds the Frame, Layers and Skin blocks to binding points 0, 1, 2 and the
// texture samplers to their units. A block whose size differs from the CPU's copy fails the link.
HRESULT LinkProgram(GlName vertexShader, GlName pixelShader, int pixelShaderId, GlObject& program);
