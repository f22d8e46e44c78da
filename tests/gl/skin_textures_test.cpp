/*
 * Applies skins whose map files are written to the temporary directory, and checks which maps the
 * renderer accepts and which scene shader it then draws with. The probe shaders paint their own
 * number, so one pixel tells the panel scene from the plain one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/gl_png.h"
#include "renderer_fixture.h"

namespace {

// Every byte is 200, since the tests depend on the size alone. The caller removes the file.
std::string WritePng(const std::string& name, int width, int height) {
  const std::string path = ::testing::TempDir() + name;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
  EXPECT_EQ(WritePngRgba(path, width, height, pixels.data()), S_OK);
  return path;
}

class SkinTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeProbeRenderer(renderer_), S_OK);
    StageLayout layout;
    frame_ = PoseAt(64, 48, layout);
    ASSERT_EQ(renderer_->SetStageLayout(layout, false), S_OK);
  }
  // The scene shader number the next frame is drawn with.
  int SceneShader() {
    EXPECT_EQ(renderer_->RenderFrame(64, 48, frame_, kRenderOnly, 0, false), S_OK);
    // The middle pixel's first channel holds the number less 200: 4 means 204, 8 means 208.
    return 200 + PixelAt(*renderer_, 32, 24)[0];
  }
  std::unique_ptr<PetRenderer> renderer_;
  Frame frame_;
};

TEST_F(SkinTextures, MapSizesAreCheckedAgainstTheirTiles) {
  struct Case {
    int width, height;
    HRESULT result;
  };
  // Accepted maps are twice as wide as high. 2050x1025 and 2x1 keep that ratio but lie outside the
  // accepted sizes; 6x2 breaks it.
  const Case cases[] = {{2048, 1024, S_OK}, {4, 2, S_OK}, {2050, 1025, E_INVALIDARG}, {2, 1, E_INVALIDARG},
                        {6, 2, E_INVALIDARG}};
  for (const Case& c : cases) {
    SkinResources skin;
    skin.coatMapPath = WritePng("coat.png", c.width, c.height);
    EXPECT_EQ(renderer_->ApplySkinResources(skin), c.result) << c.width << "x" << c.height;
    std::remove(skin.coatMapPath.c_str());
  }
}

TEST_F(SkinTextures, UnreadableMapsFailWithTheirErrors) {
  SkinResources missing;
  missing.limbMapPath = ::testing::TempDir() + "no-such-map.png";
  EXPECT_EQ(renderer_->ApplySkinResources(missing), HResultFromErrno(ENOENT));

  SkinResources notPng;
  notPng.hindMapPath = ::testing::TempDir() + "not-a-png.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // renderer reads it.
  std::ofstream(notPng.hindMapPath) << "GIF89a and some more bytes";
  EXPECT_EQ(renderer_->ApplySkinResources(notPng), E_INVALIDARG);
  std::remove(notPng.hindMapPath.c_str());
}

TEST_F(SkinTextures, ALimbMapTurnsOnThePanelShadersAndABrokenSkinLeavesThePreviousOne) {
  EXPECT_EQ(SceneShader(), 204);
  SkinResources legacyCoat;
  legacyCoat.coatMapPath = WritePng("legacy-coat.png", 8, 4);
  ASSERT_EQ(renderer_->ApplySkinResources(legacyCoat), S_OK);
  EXPECT_EQ(SceneShader(), 204) << "a mode-0 coat map alone needs no panels";

  // The copy keeps the coat map path, so that file must still exist here; removal waits until the
  // end.
  SkinResources limbs = legacyCoat;
  limbs.limbMapPath = WritePng("limbs.png", 10, 2);
  ASSERT_EQ(renderer_->ApplySkinResources(limbs), S_OK);
  EXPECT_EQ(SceneShader(), 208);

  SkinResources broken;
  broken.hindMapPath = WritePng("hind-wrong.png", 10, 2);  // 5 tiles where 6 belong
  EXPECT_EQ(renderer_->ApplySkinResources(broken), E_INVALIDARG);
  // Had the failed skin cleared the previous one, this would read 204.
  EXPECT_EQ(SceneShader(), 208);
  for (const std::string* path : {&legacyCoat.coatMapPath, &limbs.limbMapPath, &broken.hindMapPath})
    std::remove(path->c_str());
}

}  // namespace
