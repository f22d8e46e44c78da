/*
 * Draws one cat pose and variations of it with a headless renderer, and compares the bytes of
 * partial and composited frames with the same frames drawn in full. The renderer keeps its
 * previous picture between frames, so each case begins with a full render of a known pose. The
 * rectangle to compare comes from the renderer's own report on its last frame, which has to be
 * copied before the next draw. The last test writes a frame to a PNG file and holds the decoded
 * file against the bytes read back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "platform/gl_png.h"
#include "renderer_fixture.h"

namespace {

constexpr unsigned kW = 336;
constexpr unsigned kH = 250;

std::vector<std::uint8_t> Pixels(PetRenderer& renderer) {
  std::vector<std::uint8_t> pixels(renderer.width() * renderer.height() * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

// Half-open: r.x and r.y belong to the rectangle, r.z and r.w do not. The casts keep the
// comparison signed, so a negative edge does not become a huge unsigned number.
bool Inside(const Int4& r, unsigned x, unsigned y) {
  return static_cast<int>(x) >= r.x && static_cast<int>(x) < r.z && static_cast<int>(y) >= r.y &&
         static_cast<int>(y) < r.w;
}

// Largest channel difference inside (or outside) the rectangle.
int MaxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const Int4& rect,
                  bool inside) {
  // A side without any pixels gives 0, the same as equal pictures.
  int worst = 0;
  for (unsigned y = 0; y < kH; ++y)
    for (unsigned x = 0; x < kW; ++x) {
      if (Inside(rect, x, y) != inside) continue;
      for (int c = 0; c < 4; ++c) {
        const size_t i = (y * kW + x) * 4 + c;
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
      }
    }
  return worst;
}

class ProgramShaderFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeHeadlessRenderer(renderer_), S_OK);
    // Fills layout_ as well as the pose, so it has to come before SetStageLayout.
    pose_ = PoseAt(kW, kH, layout_);
    recording_ = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
    TailStep(pose_, 0, recording_);
    pose_.desktopGaze = Float4{0.5f, 0.5f, 1, 0};  // an attentive cat, eyes open
    pose_.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
    ASSERT_EQ(renderer_->SetStageLayout(layout_, false), S_OK);
  }

  // The frame's full render, drawn afresh.
  std::vector<std::uint8_t> FullRender(const Frame& frame) {
    // kChangeAll asks for the whole scene, while the present type stays the one the partial frames
    // use: a change of present type would by itself make the next frame full.
    EXPECT_EQ(renderer_->RenderFrame(kW, kH, frame, kRenderPartialAllowed, kChangeAll, false), S_OK);
    return Pixels(*renderer_);
  }

  std::unique_ptr<PetRenderer> renderer_;
  StageLayout layout_;
  Frame pose_;
  TailRecording recording_;
};

TEST_F(ProgramShaderFrames, APartialFrameEqualsTheFullFrameInsideItsRectangle) {
  struct Case {
    const char* name;
    int changeClass;
    void (*change)(Frame&);
  };
  const Case cases[] = {
      {"eyes follow the pointer", kChangeHead, [](Frame& f) { f.eyeCursor = Float4{0.05f, 0.95f, 1, 0}; }},
      {"head turns to the key", kChangeHead, [](Frame& f) { f.keyFocus = Float4{1000, 900, 1, 0}; }},
      {"blink", kChangeHead, [](Frame& f) { f.clockInput.z = 0.6f; }},
      {"paw lifted", kChangePaws,
       [](Frame& f) {
         f.handData[0] = Float4{900, 860, 0, 1};
         f.handData[1] = Float4{5, 3.5f, 0, 0};
         f.handData[3] = Float4{4, -10, 0, 0};
       }},
  };
  // Set once any case alters a pixel inside its rectangle; without it, changes that draw nothing
  // would pass every comparison.
  bool pictureChanged = false;
  for (const Case& c : cases) {
    // Puts pose_ back on the buffer, so that what a partial frame leaves alone is known and not
    // left over from the case before.
    const std::vector<std::uint8_t> before = FullRender(pose_);
    Frame changed = pose_;
    c.change(changed);
    ASSERT_EQ(ClassifyFrameChange(pose_, changed), c.changeClass) << c.name;
    ASSERT_EQ(renderer_->RenderFrame(kW, kH, changed, kRenderPartialAllowed, c.changeClass, false), S_OK);
    // A full frame here would make the comparison below compare a full render with itself.
    ASSERT_TRUE(renderer_->lastFrame().partial) << c.name;
    const Int4 dirty = renderer_->lastFrame().dirty;
    const std::vector<std::uint8_t> partial = Pixels(*renderer_);
    const std::vector<std::uint8_t> full = FullRender(changed);
    EXPECT_EQ(MaxDifference(partial, full, dirty, true), 0) << c.name;
    EXPECT_EQ(MaxDifference(partial, before, dirty, false), 0) << c.name;
    pictureChanged = pictureChanged || MaxDifference(before, full, dirty, true) > 0;
  }
  EXPECT_TRUE(pictureChanged) << "the comparisons are between different pictures";
}

TEST_F(ProgramShaderFrames, TheTailCompositeMatchesTheFullScene) {
  // Tail times a frame apart while the recorded tail sways.
  double t = 0;
  Frame previous = pose_;
  Frame frames[3];
  for (int found = 0; found < 3 && t < 260; t += 1.0 / 30) {
    Frame next = previous;
    TailStep(next, t, recording_);
    if (ClassifyFrameChange(previous, next) != kChangeTailOnly) {
      // Until the first frame is found the starting point moves along; after that it stays at the
      // last frame kept, so each kept frame differs from the one before it by the tail alone.
      if (found == 0) previous = next;
      continue;
    }
    frames[found++] = next;
    previous = next;
  }
  // The loop can end with t below 260 only by finding all three frames.
  ASSERT_LT(t, 260) << "the recording sways within its first minutes";

  struct Case {
    const char* name;
    void (*change)(Frame&);
  };
  const Case cases[] = {
      {"recorded", [](Frame&) {}},
      // the curve's slope is 0 there: the tail stops at the knot and turns
      {"knot-without-tangent", [](Frame& f) { f.nativeTailKnots[4].z = f.nativeTailKnots[4].w = 0; }},
  };
  for (const Case& c : cases) {
    Frame changed[3];
    for (int i = 0; i < 3; ++i) {
      changed[i] = frames[i];
      c.change(changed[i]);
    }
    // Two tail-only frames follow because the first may merely arm the foreground cache; the
    // second is the one that must be composited.
    FullRender(changed[0]);
    for (int i = 1; i < 3; ++i) {
      // Each frame's tail box must cover where the tail was and is.
      ASSERT_EQ(renderer_->RenderFrame(kW, kH, changed[i], kRenderPartialAllowed, kChangeTailOnly, false), S_OK);
    }
    ASSERT_TRUE(renderer_->lastFrame().composited) << c.name;
    const Int4 dirty = renderer_->lastFrame().dirty;
    const std::vector<std::uint8_t> composite = Pixels(*renderer_);
    const std::vector<std::uint8_t> full = FullRender(changed[2]);
    EXPECT_EQ(MaxDifference(composite, full, dirty, true), 0) << c.name;
    // The variable's value is the folder that receives both pictures of each case.
    if (const char* keep = std::getenv("PURRKEY_KEEP_RENDERS")) {
      std::vector<std::uint8_t> rgba(composite.size());
      for (size_t i = 0; i < composite.size(); i += 4) {
        // The buffer is BGRA and the PNG writer takes RGBA, so red and blue change places.
        rgba[i] = composite[i + 2];
        rgba[i + 1] = composite[i + 1];
        rgba[i + 2] = composite[i];
        rgba[i + 3] = 255;
      }
      WritePngRgba(std::string(keep) + "/composite-" + c.name + ".png", kW, kH, rgba.data());
      // The last frame drawn is still the full render of changed[2], so this saves the reference
      // picture.
      renderer_->SaveFramePng(std::string(keep) + "/full-" + c.name + ".png");
    }
  }
}

TEST_F(ProgramShaderFrames, WrittenPngMatchesTheFrame) {
  const std::vector<std::uint8_t> bgra = FullRender(pose_);
  const std::string path = ::testing::TempDir() + "program_shaders_frame.png";
  ASSERT_EQ(renderer_->SaveFramePng(path), S_OK);
  int width = 0, height = 0;
  std::vector<std::uint8_t> png;
  ASSERT_EQ(ReadPngRgba(path, width, height, png), S_OK);
  std::remove(path.c_str());
  ASSERT_EQ(width, static_cast<int>(kW));
  ASSERT_EQ(height, static_cast<int>(kH));
  int opaque = 0;
  for (size_t i = 0; i < png.size(); i += 4) {
    // Only at alpha 255 are the premultiplied bytes of the buffer equal to the straight colours of
    // the PNG.
    if (bgra[i + 3] != 255) continue;
    ++opaque;
    ASSERT_EQ((std::array<int, 3>{png[i], png[i + 1], png[i + 2]}),
              (std::array<int, 3>{bgra[i + 2], bgra[i + 1], bgra[i]}));
  }
  // At least 8401 of the 84000 pixels, so the loop cannot pass by skipping nearly all of them.
  EXPECT_GT(opaque, static_cast<int>(kW * kH / 10)) << "the cat covers a good part of the window";
}

}  // namespace
