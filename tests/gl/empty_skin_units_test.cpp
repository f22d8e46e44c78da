/*
 * Renders two poses headlessly, each once with the samplers the renderer bound and once with
 * filtering samplers bound over them, and compares the pixels byte for byte. The sampler helpers
 * query GL state directly, so they work only after the renderer has been made and its context is
 * current. A last step applies a skin with just a limb map and checks that unit's filter and
 * anisotropy.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pet/app/reference_poses.h"
#include "platform/gl_png.h"
#include "renderer_fixture.h"

namespace {

constexpr int kCoatMapUnit = 6;
constexpr int kFirstPanelUnit = 7;  // coat, limb and hind panels: 7, 8, 9

// GL reports the sampler binding of the active texture unit, so the unit is selected first; unit 0
// is left active afterwards. A result of 0 means no sampler object is bound.
GLint SamplerOnUnit(int unit) {
  GLint sampler = 0;
  glActiveTexture(GL_TEXTURE0 + unit);
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
  glActiveTexture(GL_TEXTURE0);
  return sampler;
}

GLint MinFilterOnUnit(int unit) {
  GLint filter = 0;
  glGetSamplerParameteriv(static_cast<GLuint>(SamplerOnUnit(unit)), GL_TEXTURE_MIN_FILTER, &filter);
  return filter;
}

// The caller owns the returned sampler. An anisotropy of 1 is GL's default, so the parameter is
// set only above that.
GLuint FilteringSampler(GLenum minFilter, GLenum wrap, float anisotropy) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glSamplerParameteri(sampler, axis, static_cast<GLint>(wrap));
  if (anisotropy > 1.0f) glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  return sampler;
}

// The layers are marked dirty because the test draws the same frame twice with only sampler
// bindings changed, and the second pass must not reuse the first one's result.
std::vector<std::uint8_t> Render(PetRenderer& renderer, const ScenePose& pose, const Frame& frame) {
  renderer.MarkLayersDirty();
  EXPECT_EQ(renderer.RenderFrame(pose.width, pose.height, frame, kRenderOnly, 0, false), S_OK);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pose.width) * pose.height * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

}  // namespace

// Units a skin leaves without a map get the plain nearest sampler, and the cat comes out exactly as
// with the filtering samplers that units with maps use.
TEST(EmptySkinUnits, DrawTheSameCatAsFilteringSamplersWouldAndMapsKeepTheirFilters) {
  InstallSourceTailRecording(PURRKEY_SOURCE_DIR);
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  ASSERT_EQ(renderer->ApplySkinResources(SkinResources{}), S_OK);
  for (int unit = kCoatMapUnit; unit <= kFirstPanelUnit + 2; ++unit)
    EXPECT_EQ(MinFilterOnUnit(unit), GL_NEAREST) << "unit " << unit;

  ScenePose tailAndMouse;
  tailAndMouse.tailTime = 130;
  tailAndMouse.onMouse = 1;
  ScenePose longHair;
  longHair.shape = ShapeAtExtreme(kLongHairParameter, true);
  longHair.left = {true, 3.25f, 2.5f, true, false};
  const GLuint filtering[4] = {FilteringSampler(GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_BORDER, 1),
                               FilteringSampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 1),
                               FilteringSampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 8),
                               FilteringSampler(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 1)};
  for (const ScenePose* pose : {&tailAndMouse, &longHair}) {
    StageLayout layout;
    const Frame frame = BuildPoseFrame(*pose, layout);
    ASSERT_EQ(renderer->SetStageLayout(layout, IsDefaultShape(pose->shape)), S_OK);
    const std::vector<std::uint8_t> plain = Render(*renderer, *pose, frame);
    // Covers units 6 to 9, the coat map and the three panels; a bound sampler object overrides the
    // texture's own filter and wrap settings.
    for (int k = 0; k < 4; ++k) glBindSampler(kCoatMapUnit + k, filtering[k]);
    const std::vector<std::uint8_t> filtered = Render(*renderer, *pose, frame);
    std::size_t differing = 0, drawn = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != filtered[i];
    // Counts pixels whose fourth byte, the alpha, is not zero. Two blank frames would also compare
    // equal, so more than a tenth must be drawn: a 100 by 100 frame has 40000 bytes and needs over
    // 1000 such pixels.
    for (std::size_t i = 3; i < plain.size(); i += 4) drawn += plain[i] != 0;
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(drawn, plain.size() / 4 / 10) << "the cat is on the frame";
    ASSERT_EQ(renderer->ApplySkinResources(SkinResources{}), S_OK);  // the renderer's own samplers again
  }
  glDeleteSamplers(4, filtering);

  SkinResources limbs;
  // The process id in the name keeps test processes running at once from sharing the file.
  limbs.limbMapPath = ::testing::TempDir() + "purrkey-empty-units-limbs-" + std::to_string(getpid()) + ".png";
  std::vector<std::uint8_t> texels(10 * 2 * 4, 200);
  ASSERT_EQ(WritePngRgba(limbs.limbMapPath, 10, 2, texels.data()), S_OK);
  ASSERT_EQ(renderer->ApplySkinResources(limbs), S_OK);
  std::remove(limbs.limbMapPath.c_str());
  EXPECT_EQ(MinFilterOnUnit(kFirstPanelUnit + 1), GL_LINEAR_MIPMAP_LINEAR) << "a limb map is filtered";
  GLfloat anisotropy = 0;
  glGetSamplerParameterfv(static_cast<GLuint>(SamplerOnUnit(kFirstPanelUnit + 1)), GL_TEXTURE_MAX_ANISOTROPY_EXT,
                          &anisotropy);
  EXPECT_EQ(anisotropy, 8.0f);
  EXPECT_EQ(MinFilterOnUnit(kFirstPanelUnit + 2), GL_NEAREST) << "the hind unit stays empty";
}
