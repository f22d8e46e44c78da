// What the drawing shaders promise the renderer, checked on their pixels: how much of the tail the
// drawn length shows, in the scene and in the tail composite; the curve-search quality chosen by the
// window width; an opaque foreground passing through the composite untouched; and the resting mouse's
// data row deciding between the baked and the live mouse.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pet/render/logic/frame_change.h"
#include "renderer_fixture.h"
#include "scene_poses.h"

namespace {

constexpr float kBoneLength[4] = {235, 101, 56, 51.5f};
constexpr float kTailLength = 443.5f;  // the four bones end to end
const Point2 kTailRoot{1250, 540};     // right of the cat's head, where nothing else is drawn

using Pixels = std::vector<std::uint8_t>;  // B, G, R, A premultiplied, rows top first

float HalfBone(int segment) { return kBoneLength[segment / 2] / 2; }

// Hulls from each segment's control points, the bounds around them all, and the same box as the
// region the tail needs redrawn.
void FitTailBoxes(Frame& frame) {
  Float4 bounds{1e9f, 1e9f, -1e9f, -1e9f};
  for (int i = 0; i < 8; ++i) {
    const Float4 a = frame.nativeTailKnots[i], b = frame.nativeTailKnots[i + 1];
    const float h = HalfBone(i) / 3;
    const float xs[4] = {a.x, a.x + a.z * h, b.x - b.z * h, b.x};
    const float ys[4] = {a.y, a.y + a.w * h, b.y - b.w * h, b.y};
    Float4& hull = frame.nativeTailHulls[i];
    hull = {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
            *std::max_element(ys, ys + 4)};
    bounds = {std::min(bounds.x, hull.x), std::min(bounds.y, hull.y), std::max(bounds.z, hull.z),
              std::max(bounds.w, hull.w)};
  }
  frame.nativeTailBounds = bounds;
  frame.nativeTailDirty = bounds;
}

// A tail standing straight up from the root at even speed: arc position s lies at root - (0, s).
void LayStraightTail(Frame& frame, float drawnSegments) {
  float y = kTailRoot.y;
  for (int i = 0; i < 9; ++i) {
    frame.nativeTailKnots[i] = {kTailRoot.x, y, 0, -1};
    if (i < 8) y -= HalfBone(i);
  }
  frame.nativeTailMeta = {drawnSegments, 0, 0, 0};
  FitTailBoxes(frame);
}

std::array<int, 4> PixelAtStage(PetRenderer& renderer, const Frame& frame, Point2 stage) {
  const Point2 pixel = StageToPixel(frame, StageToCamera(stage));
  return PixelAt(renderer, static_cast<unsigned>(pixel.x), static_cast<unsigned>(pixel.y));
}

enum class Path { kScene, kComposite };

const char* NameOf(Path path) { return path == Path::kScene ? "scene" : "tail composite"; }

// Draws the frame through the full scene, or as a tail composite over a picture of `before`: a
// full frame, then a tail-only frame that arms the composite, then the frame itself.
void Draw(PetRenderer& renderer, Path path, const Frame& frame, const Frame& before) {
  const unsigned width = static_cast<unsigned>(frame.resolution.x);
  const unsigned height = static_cast<unsigned>(frame.resolution.y);
  if (path == Path::kScene) {
    ASSERT_EQ(renderer.RenderFrame(width, height, frame, kRenderOnly, kChangeAll, false), S_OK);
    return;
  }
  ASSERT_EQ(renderer.RenderFrame(width, height, before, kRenderAndPresent, kChangeAll, false), S_OK);
  ASSERT_EQ(renderer.RenderFrame(width, height, before, kRenderAndPresent, kChangeTailOnly, false), S_OK);
  ASSERT_EQ(renderer.RenderFrame(width, height, frame, kRenderAndPresent, kChangeTailOnly, false), S_OK);
  ASSERT_TRUE(renderer.lastFrame().composited);
}

Pixels ReadFrame(PetRenderer& renderer) {
  Pixels pixels(static_cast<size_t>(renderer.width()) * renderer.height() * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

// Largest channel difference over the first `columns` columns of two frames of equal height.
int LargestDifference(const Pixels& a, unsigned aWidth, const Pixels& b, unsigned bWidth, unsigned columns) {
  int largest = 0;
  const size_t rows = a.size() / (aWidth * 4);
  for (size_t y = 0; y < rows; ++y)
    for (size_t i = 0; i < columns * 4; ++i)
      largest = std::max(largest, std::abs(a[y * aWidth * 4 + i] - b[y * bWidth * 4 + i]));
  return largest;
}

// The frame in a window `width` pixels wide on a camera whose scale is a power of two, so that
// windows of different widths share one pixel-to-stage mapping to the bit.
Frame AtWidth(const Frame& frame, int width) {
  Frame f = frame;
  f.nativeCamera.x = 0.25f;
  f.nativeCamera.y = 768 + (width - 504) * 2.0f;  // the centre moves half a pixel per column
  f.resolution.x = static_cast<float>(width);
  return f;
}

class ShaderContracts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeHeadlessRenderer(renderer_), S_OK);
    pose_.tailTime = -1;
    pose_.attention = -1;  // eyes that do not follow a pointer given in window units
    frame_ = BuildPoseFrame(pose_, layout_);
    ASSERT_EQ(renderer_->SetStageLayout(layout_, false), S_OK);
  }

  ScenePose pose_;
  StageLayout layout_;
  Frame frame_;
  std::unique_ptr<PetRenderer> renderer_;
};

TEST_F(ShaderContracts, TheDrawnLengthShowsWholeSegmentsAndCutsTheLastOneAtItsFraction) {
  struct Case {
    float drawnSegments;
    float visibleArc;  // arc length up to the cut; the round end and outline reach up to 34 beyond
  } const cases[] = {
      {-1, -1000},
      {2.5f, 235 + HalfBone(2) / 2},  // segments 0 and 1 make the first bone, then half of segment 2
      {8, kTailLength},
  };
  for (Path path : {Path::kScene, Path::kComposite}) {
    for (const Case& c : cases) {
      Frame frame = frame_, before = frame_;
      LayStraightTail(frame, c.drawnSegments);
      LayStraightTail(before, c.drawnSegments < 8 ? 8 : -1);
      Draw(*renderer_, path, frame, before);
      for (float s = 0; s <= kTailLength; s += 10) {
        const std::array<int, 4> pixel = PixelAtStage(*renderer_, frame, {kTailRoot.x, kTailRoot.y - s});
        if (s <= c.visibleArc + 20)
          EXPECT_EQ(pixel[3], 255) << NameOf(path) << ", drawn " << c.drawnSegments << ", arc " << s;
        else if (s >= c.visibleArc + 40)
          EXPECT_EQ(pixel, (std::array<int, 4>{})) << NameOf(path) << ", drawn " << c.drawnSegments << ", arc " << s;
      }
    }
  }
}

TEST_F(ShaderContracts, AFrameWithoutATailKeepsItsGroundShadowLayeredOrLive) {
  // The straight tail stands far above the ground, so below it both pictures must agree to the bit.
  const unsigned groundRow = static_cast<unsigned>(StageToPixel(frame_, StageToCamera({835, 600})).y);
  for (int layered : {1, 0}) {
    StageLayout layout = layout_;
    layout.layered = layered;
    ASSERT_EQ(renderer_->SetStageLayout(layout, false), S_OK);
    std::vector<Pixels> pictures;
    for (float drawn : {8.0f, -1.0f}) {
      Frame frame = frame_;
      LayStraightTail(frame, drawn);
      Draw(*renderer_, Path::kScene, frame, frame);
      pictures.push_back(ReadFrame(*renderer_));
    }
    const size_t from = static_cast<size_t>(groundRow) * renderer_->width() * 4;
    ASSERT_LT(from, pictures[0].size());
    EXPECT_TRUE(std::equal(pictures[0].begin() + from, pictures[0].end(), pictures[1].begin() + from))
        << "layered " << layered;
    const std::array<int, 4> shadow = PixelAtStage(*renderer_, frame_, {1050, 722});
    EXPECT_GT(shadow[3], 0) << "layered " << layered;
  }
}

TEST_F(ShaderContracts, WindowsUpTo504PixelsWideSearchCurvesInTwoStepsWiderOnesInFour) {
  // a tail whose lower bone bends back and forth, where two refinement steps fall short of four
  Frame curly = frame_;
  LayStraightTail(curly, 8);
  curly.nativeTailKnots[1].z = 2.5f;
  curly.nativeTailKnots[2].z = -2.5f;
  FitTailBoxes(curly);
  StageLayout whole = layout_;
  for (int k = 0; k < 4; ++k) whole.rects[k] = LayoutRect{0, 0, 506, pose_.height};  // fit every width
  ASSERT_EQ(renderer_->SetStageLayout(whole, false), S_OK);
  for (Path path : {Path::kScene, Path::kComposite}) {
    std::vector<Pixels> pictures;
    for (int width : {503, 504, 505, 506}) {
      const Frame frame = AtWidth(curly, width);
      Frame before = frame;
      before.nativeTailMeta.x = -1;
      Draw(*renderer_, path, frame, before);
      pictures.push_back(ReadFrame(*renderer_));
    }
    // the 503 columns all four windows share
    EXPECT_EQ(LargestDifference(pictures[0], 503, pictures[1], 504, 503), 0) << NameOf(path);
    EXPECT_GT(LargestDifference(pictures[1], 504, pictures[2], 505, 503), 32) << NameOf(path);
    EXPECT_EQ(LargestDifference(pictures[2], 505, pictures[3], 506, 503), 0) << NameOf(path);
  }
}

TEST_F(ShaderContracts, TheCompositeShowsAnOpaqueForegroundUnchangedOverTheTail) {
  // The scene draws nothing; its tail-free foreground is a checkerboard of opaque and empty pixels.
  const std::string checkerboard =
      "out vec4 fragColor;\n"
      "void main() {\n"
      "  ivec2 p = ivec2(PixelTopLeft());\n"
      "  bool opaque = ((p.x + p.y) & 1) == 0;\n"
      "  fragColor = nativeTailMeta.x < 0.0 && opaque ? vec4(0.2, 0.4, 0.6, 1.0) : vec4(0.0);\n"
      "}\n";
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeHeadlessRenderer(renderer, ShaderFilesWith({{"204.glsl", checkerboard}})), S_OK);
  ASSERT_EQ(renderer->SetStageLayout(layout_, false), S_OK);
  Frame frame = frame_;
  LayStraightTail(frame, 8);
  Draw(*renderer, Path::kComposite, frame, frame);
  const std::array<int, 4> foreground{51, 102, 153, 255};
  for (float s = 20; s < kTailLength; s += 40) {
    const Point2 pixel = StageToPixel(frame, StageToCamera({kTailRoot.x, kTailRoot.y - s}));
    const unsigned y = static_cast<unsigned>(pixel.y);
    const unsigned opaque = (static_cast<unsigned>(pixel.x) & ~1u) + (y & 1);
    EXPECT_EQ(PixelAt(*renderer, opaque, y), foreground) << "arc " << s;
    const std::array<int, 4> tail = PixelAt(*renderer, opaque + 1, y);
    EXPECT_EQ(tail[3], 255) << "arc " << s;
    EXPECT_NE(tail, foreground) << "arc " << s;
  }
}

TEST_F(ShaderContracts, TheBakedMouseStandsInWhileItsPhaseIsWithinHalfAThousandthOfAPixelOfTheStoredOne) {
  const float k = frame_.nativeCamera.x;
  Frame baking = frame_;
  baking.feedback[kSlotMousePosition].x = 3.4f / k;
  baking.feedback[kSlotMousePosition].y = -1.6f / k;
  ASSERT_EQ(renderer_->RenderFrame(pose_.width, pose_.height, baking, kRenderOnly, kChangeAll, false), S_OK);
  const Point2 bakedAt{k * baking.feedback[kSlotMousePosition].x, k * baking.feedback[kSlotMousePosition].y};
  const Point2 whole{std::floor(bakedAt.x), std::floor(bakedAt.y)};

  // Row 0 of the mouse layer (bound to unit 5 after the bakes) holds the phase it was baked at;
  // every other row becomes a marker.
  glActiveTexture(GL_TEXTURE5);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  ASSERT_GT(height, 1);
  std::vector<Float4> texels(static_cast<size_t>(width) * height);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
  const std::vector<Float4> marker(static_cast<size_t>(width) * (height - 1), Float4{0, 1, 0, 1});
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, width, height - 1, GL_RGBA, GL_FLOAT, marker.data());
  glActiveTexture(GL_TEXTURE0);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (int u = 0; u < width; ++u) {
    const Float4 data = texels[u];
    EXPECT_NEAR(data.x, bakedAt.x - whole.x, 0.0003) << "data texel " << u;  // half floats
    EXPECT_NEAR(data.y, bakedAt.y - whole.y, 0.0003) << "data texel " << u;
    EXPECT_EQ(data.z, 0) << "data texel " << u;
    EXPECT_EQ(data.w, 1) << "data texel " << u;
  }
  const Float4 stored = texels[0];

  struct Case {
    float dx, dy;  // phase away from the stored one, in pixels
    bool baked;
  } const cases[] = {
      {0.0002f, 0, true},  {0, -0.0002f, true}, {-0.0002f, 0.0002f, true},
      {0.001f, 0, false},  {0, -0.001f, false},
  };
  const std::array<int, 4> green{0, 255, 0, 255};
  for (const Case& c : cases) {
    Frame frame = frame_;
    frame.feedback[kSlotMousePosition].x = (whole.x + stored.x + c.dx) / k;
    frame.feedback[kSlotMousePosition].y = (whole.y + stored.y + c.dy) / k;
    ASSERT_EQ(renderer_->RenderFrame(pose_.width, pose_.height, frame, kRenderOnly, kChangeAll, false), S_OK);
    // the middle of the mouse's shell
    const Point2 shell = StageToPixel(frame, {371.1565f + frame.feedback[kSlotMousePosition].x + 25,
                                              817 + frame.feedback[kSlotMousePosition].y + 35});
    const std::array<int, 4> pixel =
        PixelAt(*renderer_, static_cast<unsigned>(shell.x), static_cast<unsigned>(shell.y));
    if (c.baked)
      EXPECT_EQ(pixel, green) << c.dx << ", " << c.dy;
    else
      EXPECT_NE(pixel, green) << c.dx << ", " << c.dy;
  }
}

}  // namespace
