/*
 * Checks shader handling from source text to drawn pass: the program's shaders compile and link,
 * the source builder joins prelude and includes, and renderers built from altered files show when
 * each error comes out. A missing file or a broken vertex shader fails creation, while a broken
 * pixel shader fails only a pass that draws with it. The renderer tests keep one order: make the
 * renderer, apply a skin if the case has one, set the stage layout, render, then ask which shaders
 * are loaded. A newly made renderer needs its skin and layout set again.
 */
#include <gtest/gtest.h>

#include <map>

#include "pet/render/shader_program.h"
#include "platform/headless_gl_context.h"
#include "renderer_fixture.h"

namespace {

TEST(ProgramShaders, EveryShaderCompilesAndLinksWithItsVertexShader) {
  // Declared before the shader objects, so it is destroyed after them; GL objects need their
  // context for compiling and for deletion.
  std::unique_ptr<HeadlessGlContext> context;
  ASSERT_EQ(HeadlessGlContext::Create(context), S_OK);
  const ShaderFileReader files = ProgramShaderFiles();
  GlObject vertex[2];
  ASSERT_EQ(CompileShader(files, 201, ShaderStage::kVertex, vertex[0]), S_OK);
  ASSERT_EQ(CompileShader(files, 202, ShaderStage::kVertex, vertex[1]), S_OK);
  for (int id : {203, 204, 205, 206, 208, 209, 210, 211, 212, 213}) {
    GlObject pixel, program;
    ASSERT_EQ(CompileShader(files, id, ShaderStage::kPixel, pixel), S_OK) << id;
    // The vertex shader number must be 201 or 202, so subtracting 201 gives index 0 or 1. A failed
    // link still lets the remaining numbers be checked, whereas a failed compile ends the test.
    EXPECT_EQ(LinkProgram(vertex[VertexShaderFor(id) - 201].id(), pixel.id(), id, program), S_OK) << id;
  }
}

TEST(ShaderSource, PreludeComesFirstAndEachIncludedFileOnce) {
  const std::map<std::string, std::string> files = {
      {"prelude.glsl", "P\n"},
      {"300.glsl", "#include \"a.glsl\"\nX\n  #include \"a.glsl\"\n#include \"b.glsl\"\n"},
      {"a.glsl", "A\n"},
      {"b.glsl", "#include \"a.glsl\"\nB\n"},
  };
  const ShaderFileReader read = [&](const std::string& name) -> std::optional<std::string> {
    auto found = files.find(name);
    return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  std::string source;
  ASSERT_EQ(BuildShaderSource(read, 300, ShaderStage::kPixel, source), S_OK);
  // Traced: the prelude gives P, the first include gives A, then X follows. The indented second
  // include of a.glsl adds nothing, and b.glsl skips its own include of a.glsl and adds only B.
  EXPECT_EQ(source, "#version 330 core\n#define PURRKEY_PIXEL_SHADER 1\nP\nA\nX\nB\n");
  // The map has no 301.glsl, so the reader returns nullopt, which has to come back as the
  // missing-file error.
  EXPECT_EQ(BuildShaderSource(read, 301, ShaderStage::kVertex, source), kShaderFileMissing);
}

TEST(CreateRenderer, FailsWithAVertexShaderErrorOrAMissingFileAndLeavesNoRenderer) {
  std::unique_ptr<PetRenderer> renderer;
  // GLSL has no implicit conversion from int to vec4, so this assignment cannot compile.
  EXPECT_EQ(MakeProbeRenderer(renderer, {{"202.glsl", "void main() { gl_Position = 1; }\n"}}), E_INVALIDARG);
  EXPECT_EQ(renderer, nullptr);
  // Hides one file and passes every other name on to the probe shaders, so the missing 204.glsl is
  // the sole difference.
  const ShaderFileReader without204 = [](const std::string& name) -> std::optional<std::string> {
    if (name == "204.glsl") return std::nullopt;
    return ShaderFilesWith(ProbeShaderFiles())(name);
  };
  EXPECT_EQ(MakeHeadlessRenderer(renderer, without204), kShaderFileMissing);
  EXPECT_EQ(renderer, nullptr);
}

// The fixed pixel shaders compile when a pass first draws with them: a broken one fails that
// pass with its error, and the renderer stays usable.
TEST(FixedShaders, CompileOnFirstUseAndABrokenOneFailsThatPass) {
  StageLayout layout;
  const Frame frame = PoseAt(336, 250, layout);
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeProbeRenderer(renderer), S_OK);
  for (int id : {203, 204, 205, 206}) EXPECT_FALSE(renderer->IsShaderLoaded(id)) << id;
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  ASSERT_EQ(renderer->RenderFrame(336, 250, frame, kRenderOnly, 0, false), S_OK);
  EXPECT_TRUE(renderer->IsShaderLoaded(204));
  EXPECT_TRUE(renderer->IsShaderLoaded(206));
  EXPECT_FALSE(renderer->IsShaderLoaded(203)) << "the hit pass waits for a press";
  EXPECT_FALSE(renderer->IsShaderLoaded(205)) << "the petting scene waits for petting";
  int hit = -1;
  ASSERT_EQ(renderer->RenderHitTest(frame, hit, nullptr), S_OK);
  EXPECT_TRUE(renderer->IsShaderLoaded(203));

  std::string shortFrame = *ProgramShaderFiles()("prelude.glsl");
  const std::string member = "vec4 nativeShape[6];";
  // The replacement depends on this exact text. If the prelude's declaration changes, the test
  // stops here instead of calling replace with npos, which throws.
  ASSERT_NE(shortFrame.find(member), std::string::npos);
  shortFrame.replace(shortFrame.find(member), member.size(), "vec4 nativeShape[5];");
  Frame petting = frame;
  // A headPet.w above zero makes the scene draw with 205 instead of 204, which is how the broken
  // 205 gets reached.
  petting.headPet.w = 0.5f;
  // One replaced file and a frame that draws with it. The frame is held by reference, so it must
  // outlive the table.
  struct Case {
    const char* file;
    std::string text;
    const Frame& frame;
  };
  const Case cases[] = {
      {"205.glsl", "out vec4 fragColor;\nvoid main() { fragColor = undeclared; }\n", petting},
      {"206.glsl", "", frame},
      {"prelude.glsl", shortFrame, frame},  // a Frame block that differs from the CPU's
  };
  for (const Case& c : cases) {
    // A new renderer for each case starts with no pixel shader loaded, so an earlier case cannot
    // hide the failure.
    ASSERT_EQ(MakeProbeRenderer(renderer, {{c.file, c.text}}), S_OK) << c.file;
    ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
    EXPECT_EQ(renderer->RenderFrame(336, 250, c.frame, kRenderOnly, 0, false), E_INVALIDARG) << c.file;
    EXPECT_EQ(renderer->RenderFrame(336, 250, c.frame, kRenderOnly, 0, false), E_INVALIDARG)
        << c.file << " fails again, the renderer keeps going";
  }
}

// The coat-panel programs compile when a pass first draws with them, like the fixed ones: a skin
// with coat panels links only what its frames draw, and a broken one fails the pass that draws it.
TEST(PanelShaders, CompileOnFirstUseAndABrokenOneFailsThatPass) {
  StageLayout layout;
  const Frame frame = PoseAt(336, 250, layout);
  Frame petting = frame;
  petting.headPet.w = 0.5f;
  SkinResources plain;
  plain.colours[kSkinInfo].x = 1;  // a skin from a file
  SkinResources bellyMap = plain;
  bellyMap.colours[kSkinCoatOptions].y = 1;  // belly map on

  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeProbeRenderer(renderer), S_OK);
  ASSERT_EQ(renderer->ApplySkinResources(plain), S_OK);
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  // The control run: a skin from a file but without coat panels must not load 208, 209 or 210.
  ASSERT_EQ(renderer->RenderFrame(336, 250, frame, kRenderOnly, 0, false), S_OK);
  for (int id : {208, 209, 210}) EXPECT_FALSE(renderer->IsShaderLoaded(id)) << id << " without coat panels";

  ASSERT_EQ(renderer->ApplySkinResources(bellyMap), S_OK);
  for (int id : {208, 209, 210}) EXPECT_FALSE(renderer->IsShaderLoaded(id)) << id << " before a frame draws it";
  // The same resting frame now loads 208 and 210, where the plain skin drew with 204 and 206.
  ASSERT_EQ(renderer->RenderFrame(336, 250, frame, kRenderOnly, 0, false), S_OK);
  EXPECT_TRUE(renderer->IsShaderLoaded(208));
  EXPECT_TRUE(renderer->IsShaderLoaded(210));
  EXPECT_FALSE(renderer->IsShaderLoaded(209)) << "the petting scene waits for petting";
  EXPECT_FALSE(renderer->IsShaderLoaded(212)) << "the default-shape scene waits for a frame that needs it";
  ASSERT_EQ(renderer->RenderFrame(336, 250, petting, kRenderOnly, 0, false), S_OK);
  EXPECT_TRUE(renderer->IsShaderLoaded(209));
  EXPECT_FALSE(renderer->IsShaderLoaded(205)) << "the petting scene of the skin's programs, not the plain one";

  ASSERT_EQ(MakeProbeRenderer(renderer, {{"209.glsl", "void main() { broken }\n"}}), S_OK);
  ASSERT_EQ(renderer->ApplySkinResources(bellyMap), S_OK);
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  // This skin's 209 is broken, yet the resting frame succeeds because it draws with 208 and never
  // compiles 209.
  EXPECT_EQ(renderer->RenderFrame(336, 250, frame, kRenderOnly, 0, false), S_OK);
  EXPECT_EQ(renderer->RenderFrame(336, 250, petting, kRenderOnly, 0, false), E_INVALIDARG);
  EXPECT_EQ(renderer->RenderFrame(336, 250, petting, kRenderOnly, 0, false), E_INVALIDARG)
      << "fails again, the renderer keeps going";
  // Two failed petting frames must not spoil the programs that already work.
  EXPECT_EQ(renderer->RenderFrame(336, 250, frame, kRenderOnly, 0, false), S_OK);

  const ShaderFileReader without210 = [](const std::string& name) -> std::optional<std::string> {
    if (name == "210.glsl") return std::nullopt;
    return ShaderFilesWith(ProbeShaderFiles())(name);
  };
  // No skin is applied and no frame drawn, so the error can only come from creation, unlike a
  // compile error in 209.
  EXPECT_EQ(MakeHeadlessRenderer(renderer, without210), kShaderFileMissing) << "files are checked at the start";
}

}  // namespace
