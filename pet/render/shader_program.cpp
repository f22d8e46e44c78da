/*
 * Turns numbered shader sources into GL programs ready to draw with. CompileShader builds the text
 * and hands it to CompileShaderSource; LinkProgram then joins a vertex and a pixel shader and
 * fixes their block bindings and sampler units, so later passes only bind buffers and textures. A
 * GL context must be current throughout. Each step builds into a local object and moves it to the
 * caller's only on success, so a failure leaves the caller's object as it was.
 */
#include "pet/render/shader_program.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "pet/behaviour/frame.h"
#include "pet/skins/skin.h"

namespace {

struct BlockBinding {
  const char* name;
  GLuint binding;
  GLint size;
};

// Frame and Skin take their sizes from the C++ structs, so a field added there without the
// matching GLSL change makes LinkProgram fail instead of shifting values silently.
constexpr BlockBinding kBlocks[] = {{"Frame", 0, static_cast<GLint>(sizeof(Frame))}, {"Layers", 1, 80}, {"Skin", 2, static_cast<GLint>(sizeof(SkinConstants))}};

struct SamplerUnit {
  const char* name;
  GLint unit;
};

// Samplers not named here stay on unit 0, the GL default. TailScreen reads these units back from
// the program.
constexpr SamplerUnit kSamplers[] = {{"backLayer", 2},  {"legLayer", 3},   {"boardLayerTex", 4},
                                     {"mouseLayer", 5}, {"coatMap", 6},    {"coatPanels", 7},
                                     {"limbPanels", 8}, {"hindPanels", 9}, {"foregroundLayer", 10},
                                     {"bodyLayer", 11}};

// The info log of a shader or a program, read through the matching pair of GL queries.
std::string InfoLog(GLuint object, PFNGLGETSHADERIVPROC lengthQuery, PFNGLGETSHADERINFOLOGPROC logQuery) {
  // The reported length counts the terminating NUL; with no log, one zero byte still gives a valid
  // empty string.
  GLint length = 0;
  lengthQuery(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  logQuery(object, length, nullptr, log.data());
  return log;
}

}  // namespace

// Unlisted ids fall to 201, so a new shader drawn on the layer quad must be added to the list.
int VertexShaderFor(int pixelShaderId) {
  switch (pixelShaderId) {
    case 204: case 205: case 208: case 209: case 211: case 212: return 202;
    default: return 201;
  }
}

HRESULT CompileShader(const ShaderFileReader& read, int id, ShaderStage stage, GlObject& shader,
                      const char* defines) {
  std::string source;
  HRESULT hr = BuildShaderSource(read, id, stage, source, defines);
  if (Failed(hr)) return hr;
  return CompileShaderSource(source, id, stage, shader);
}

HRESULT CompileShaderSource(const std::string& source, int id, ShaderStage stage, GlObject& shader) {
  GlObject made(GlKind::kShader, glCreateShader(stage == ShaderStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER));
  if (!made) return TakeGlError() == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
  const char* text = source.c_str();
  glShaderSource(made.id(), 1, &text, nullptr);
  glCompileShader(made.id());
  GLint ok = GL_FALSE;
  glGetShaderiv(made.id(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::fprintf(stderr, "Purrkey: shader %d does not compile:\n%s\n", id, InfoLog(made.id(), glGetShaderiv, glGetShaderInfoLog).c_str());
    return E_INVALIDARG;
  }
  shader = std::move(made);
  return S_OK;
}

HRESULT LinkProgram(GLuint vertexShader, GLuint pixelShader, int pixelShaderId, GlObject& program) {
  GlObject made(GlKind::kProgram, glCreateProgram());
  if (!made) return TakeGlError() == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
  glAttachShader(made.id(), vertexShader);
  glAttachShader(made.id(), pixelShader);
  glLinkProgram(made.id());
  // The linked program needs neither shader any more; detached, the pixel shader's compiled form
  // goes with its object instead of staying as long as the program.
  glDetachShader(made.id(), vertexShader);
  glDetachShader(made.id(), pixelShader);
  GLint ok = GL_FALSE;
  glGetProgramiv(made.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::fprintf(stderr, "Purrkey: shader %d does not link:\n%s\n", pixelShaderId, InfoLog(made.id(), glGetProgramiv, glGetProgramInfoLog).c_str());
    return E_INVALIDARG;
  }
  for (const BlockBinding& block : kBlocks) {
    const GLuint index = glGetUniformBlockIndex(made.id(), block.name);
    // A block the program does not use has no index, which is normal and not an error.
    if (index == GL_INVALID_INDEX) continue;
    GLint size = 0;
    glGetActiveUniformBlockiv(made.id(), index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    if (size != block.size) {
      std::fprintf(stderr, "Purrkey: shader %d declares block %s with %d bytes, expected %d\n", pixelShaderId,
                   block.name, size, block.size);
      return E_INVALIDARG;
    }
    glUniformBlockBinding(made.id(), index, block.binding);
  }
  // glUniform1i writes to the current program, hence this call. Afterwards no program is current,
  // so callers must select theirs again.
  glUseProgram(made.id());
  for (const SamplerUnit& sampler : kSamplers) {
    const GLint location = glGetUniformLocation(made.id(), sampler.name);
    // Location -1 means the sampler is absent or unused.
    if (location >= 0) glUniform1i(location, sampler.unit);
  }
  glUseProgram(0);
  HRESULT hr = TakeGlError();
  if (Failed(hr)) return hr;
  program = std::move(made);
  return S_OK;
}
