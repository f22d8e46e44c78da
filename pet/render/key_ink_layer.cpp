/*
 * Draws the live key labels as blended, textured quads over the frame already in the bound
 * framebuffer. Flush turns queued keys into labels, PrepareOverFrame fixes a moment and returns
 * the pixels the quads need, and DrawOverFrame draws them at that same moment. The atlas texture
 * and the program are built when a visible label first needs them. The decoded atlas stays in
 * memory, so a change of colours needs only a new upload.
 */
#include "pet/render/key_ink_layer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {
// A unit none of the renderer's passes uses, so the label pass leaves their bindings alone.
constexpr GLint kAtlasUnit = 15;

// No vertex buffer is needed: gl_VertexID 0 to 3 gives the corners (0,0), (1,0), (0,1), (1,1) of a
// triangle strip. The y axis is flipped because window rows count down and clip space counts up;
// in a viewport 200 wide and high, pixel (50, 50) lands at (-0.5, 0.5).
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec4 quadRect;   // left, top, right, bottom in window pixels, top-left origin
uniform vec4 cellRect;   // the glyph's cell in atlas texels
uniform vec2 viewport;
out vec2 atlasTexel;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vec2 pixel = mix(quadRect.xy, quadRect.zw, corner);
  atlasTexel = mix(cellRect.xy, cellRect.zw, corner);
  gl_Position = vec4(pixel.x / viewport.x * 2.0 - 1.0, 1.0 - pixel.y / viewport.y * 2.0, 0.0, 1.0);
}
)";

// Labels are mostly shown at a third of the atlas's size, where one linear sample per pixel
// would alias: the pixel's whole footprint in the atlas is averaged over a 4 x 4 grid of linear
// samples, kept inside the glyph's cell as the cell's clip would.
constexpr const char* kPixelShader = R"(#version 330 core
uniform sampler2D atlas;  // premultiplied
uniform vec4 cellRect;
uniform vec2 atlasSize;
uniform float opacity;
in vec2 atlasTexel;
out vec4 fragColor;
void main() {
  vec2 across = dFdx(atlasTexel), down = dFdy(atlasTexel);
  vec2 low = cellRect.xy + 0.5, high = cellRect.zw - 0.5;
  vec4 sum = vec4(0.0);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      vec2 at = atlasTexel + across * ((float(i) + 0.5) * 0.25 - 0.5) + down * ((float(j) + 0.5) * 0.25 - 0.5);
      sum += texture(atlas, clamp(at, low, high) / atlasSize);
    }
  }
  fragColor = sum * (opacity / 16.0);
}
)";

HRESULT Compile(GLenum stage, const char* source, GlObject& shader) {
  // Stored in the caller's handle before compiling, so a shader that fails is deleted with that
  // handle.
  shader = GlObject(GlKind::kShader, glCreateShader(stage));
  glShaderSource(shader.id(), 1, &source, nullptr);
  glCompileShader(shader.id());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return S_OK;
  char log[1024] = {};
  glGetShaderInfoLog(shader.id(), sizeof log, nullptr, log);
  std::fprintf(stderr, "key-ink shader: %s\n", log);
  return E_INVALIDARG;
}
}  // namespace

KeyInkLayer::KeyInkLayer(Clock clock, AtlasSource atlasSource, const KeyInkColors& colours)
    : clock_(std::move(clock)), atlasSource_(std::move(atlasSource)), colours_(colours) {}

KeyInkLayer::~KeyInkLayer() = default;

int KeyInkLayer::Flush(KeyInkQueue& queue, const std::function<const KeyboardLayout&()>& layout, const Frame& frame) {
  // Without keys neither the layout nor the clock is asked, but the labels are still given the
  // frame.
  if (queue.Empty()) {
    labels_.FollowFrame(frame);
    return 0;
  }
  return labels_.Flush(queue, layout(), frame, clock_());
}

// drewLabels_ covers the present after the last label ends: the screen still shows it until a draw
// finds no quads.
bool KeyInkLayer::NeedsPresent() const { return drewLabels_ || labels_.EndTime() > clock_(); }

Int4 KeyInkLayer::PrepareOverFrame() {
  // Kept for the draw that follows. With a second clock reading there, a moving label could leave
  // the box returned here.
  preparedTime_ = clock_();
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  const int count = labels_.Quads(*preparedTime_, quads);
  // With no quads the box is empty, yet the moment stays set for the next draw.
  if (count == 0) return Int4{};
  // Starts from the first quad, since starting from zeros would stretch the box to the window's
  // corner. A left of 10.3 and a right of 20.2 end as 9 and 22.
  float left = quads[0].left, top = quads[0].top, right = quads[0].right, bottom = quads[0].bottom;
  for (int i = 1; i < count; ++i) {
    left = std::min(left, quads[i].left);
    top = std::min(top, quads[i].top);
    right = std::max(right, quads[i].right);
    bottom = std::max(bottom, quads[i].bottom);
  }
  // Whole pixels around the quads, one more for the linear filter's edge.
  return Int4{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
              static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1};
}

HRESULT KeyInkLayer::DrawOverFrame(int width, int height) {
  const double now = preparedTime_ ? *preparedTime_ : clock_();
  // Used once. A later draw without a PrepareOverFrame before it reads the clock instead of
  // repeating an old moment.
  preparedTime_.reset();
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  // Taken from the quads and not from the draw's result, so a failed draw also leads to another
  // present.
  drewLabels_ = labels_.Quads(now, quads) > 0;
  return DrawLabels(labels_, now, width, height);
}

// Leaves drewLabels_ and preparedTime_ alone, so drawing another set of labels does not disturb
// this layer's own presenting.
HRESULT KeyInkLayer::DrawLabels(const KeyInkLabels& labels, double now, int width, int height) {
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  const int count = labels.Quads(now, quads);
  if (count == 0) return S_OK;
  // Reached only with something to draw, so an idle layer makes no GL call here and never decodes
  // the atlas.
  HRESULT hr = atlas_ ? S_OK : BuildAtlas(colours_);
  if (Succeeded(hr) && !program_) hr = BuildProgram();
  if (Failed(hr)) return hr;

  glUseProgram(program_.id());
  // A core profile refuses to draw without a bound vertex array, even one with no attributes.
  glBindVertexArray(vertexArray_.id());
  glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
  glBindTexture(GL_TEXTURE_2D, atlas_.id());
  // A sampler object left on the unit would override the texture's own linear filter and edge
  // clamp.
  glBindSampler(kAtlasUnit, 0);
  glUniform1i(glGetUniformLocation(program_.id(), "atlas"), kAtlasUnit);
  glUniform2f(glGetUniformLocation(program_.id(), "viewport"), static_cast<float>(width), static_cast<float>(height));
  glUniform2f(glGetUniformLocation(program_.id(), "atlasSize"), static_cast<float>(atlasPixels_.width),
              static_cast<float>(atlasPixels_.height));
  const GLint quadRect = glGetUniformLocation(program_.id(), "quadRect");
  const GLint cellRect = glGetUniformLocation(program_.id(), "cellRect");
  const GLint opacity = glGetUniformLocation(program_.id(), "opacity");
  glEnable(GL_BLEND);
  // The source is premultiplied, so it is added whole: 0.5 at alpha 0.5 over 0.2 gives 0.5 + 0.2 *
  // 0.5 = 0.6. The shader scales all four channels by the opacity, which keeps them premultiplied.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int i = 0; i < count; ++i) {
    const KeyInkQuad& q = quads[i];
    glUniform4f(quadRect, q.left, q.top, q.right, q.bottom);
    glUniform4f(cellRect, q.atlasLeft, q.atlasTop, q.atlasRight, q.atlasBottom);
    glUniform1f(opacity, q.opacity);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glUseProgram(0);
  return TakeGlError();
}

HRESULT KeyInkLayer::Recolour(const KeyInkColors& colours) {
  if (colours == colours_) return S_OK;
  // Before the first build there is no texture to change; the stored colours are used when it is
  // made. Otherwise the GL context must be current.
  if (atlas_) {
    const HRESULT hr = BuildAtlas(colours);
    if (Failed(hr)) return hr;
  }
  // Set only after the upload succeeded. Otherwise a retry with the same colours would be taken
  // for no change.
  colours_ = colours;
  return S_OK;
}

HRESULT KeyInkLayer::BuildAtlas(const KeyInkColors& colours) {
  // Decoded into a local first, so a failed or rejected decode leaves atlasPixels_ empty and the
  // next build asks the source again.
  if (atlasPixels_.rgb.empty()) {
    KeyInkAtlasPixels pixels;
    const HRESULT hr = atlasSource_(pixels);
    if (Failed(hr)) return hr;
    // The upload takes its size from width and height, so the bytes must match them: 100 x 50
    // pixels need 15000.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 3)
      return E_FAIL;
    atlasPixels_ = std::move(pixels);
  }
  const std::vector<std::uint8_t> rgba = RecolourKeyInkAtlas(atlasPixels_, colours);
  static_cast<void>(TakeGlError());  // only this upload's errors count below
  // Reusing the name replaces the old image instead of holding two textures.
  GlObject texture = atlas_ ? std::move(atlas_) : NewTexture();
  glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasPixels_.width, atlasPixels_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  atlas_ = std::move(texture);
  return TakeGlError();
}

HRESULT KeyInkLayer::BuildProgram() {
  GlObject vertex, pixel;
  HRESULT hr = Compile(GL_VERTEX_SHADER, kVertexShader, vertex);
  if (Succeeded(hr)) hr = Compile(GL_FRAGMENT_SHADER, kPixelShader, pixel);
  if (Failed(hr)) return hr;
  GlObject program(GlKind::kProgram, glCreateProgram());
  glAttachShader(program.id(), vertex.id());
  glAttachShader(program.id(), pixel.id());
  glLinkProgram(program.id());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) return E_INVALIDARG;
  // The shader handles are deleted on return, but GL keeps attached shaders until the program
  // itself goes.
  program_ = std::move(program);
  vertexArray_ = NewVertexArray();
  return TakeGlError();
}
