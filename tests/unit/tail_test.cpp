/*
 * Checks the tail recording and the step that poses the tail from it. The recording tests hold the
 * shipped loop to its shape and make sure damaged bytes raise an error. The TailStep tests then
 * give a Frame, a clock in seconds and a recording to TailStep and read back the knots, hulls,
 * bounds and dirty rectangle it leaves in the Frame, or the time it returns for the next frame.
 * Recorded times count 30 to the second, so the loop of 7799 lasts just under 260 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pet/base/hresult.h"
#include "pet/behaviour/tail.h"

namespace {

// Read on the first call and shared by the tests after that, so none of them may change it.
const TailRecording& BuiltIn() {
  static const TailRecording recording = ReadTailRecordingFile(PURRKEY_SOURCE_DIR "/pet/resources/tail-recording.bin");
  return recording;
}

Frame CatFrame(float tailLength = 1) {
  Frame frame{};
  frame.nativeShape[3].w = tailLength;
  frame.nativeCamera = {0.5f, 768, 798, 0};
  return frame;
}

// A keyframe in the recording's fixed point: positions in sixteenths, tangents in 1/4096 and the
// drawn length in 1/2048, so 12857 is about 6.28 segments. Two poses differ only in the x of knot
// 1, which makes the expected motion easy to work out.
TailRecord Pose(std::uint16_t time, float knot1X, float motion) {
  TailRecord r;
  r.time = time;
  r.motion = motion;
  r.drawnLength = 12857;
  for (int k = 0; k < kTailKnotCount; ++k)
    r.knots[k] = {static_cast<std::int16_t>((835 + 40 * k) * 16), 690 * 16, 4096 / 2, 0};
  r.knots[1][0] = static_cast<std::int16_t>(knot1X * 16);
  return r;
}

TEST(TailRecording, TheBuiltInLoopClosesAndStaysInItsBox) {
  const TailRecording& r = BuiltIn();
  ASSERT_EQ(r.size(), 2081u);
  // Equal end poses let the clock wrap without the tail jumping.
  EXPECT_EQ(r.front().knots, r.back().knots);
  for (std::size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      ASSERT_GE(r[i].time - r[i - 1].time, 1);
      ASSERT_LE(r[i].time - r[i - 1].time, 85);
      ASSERT_EQ(r[i - 1].motion == 0, r[i - 1].knots == r[i].knots);  // motion 0 exactly when still
    }
    ASSERT_EQ(r[i].knots[0][0], 835 * 16);
    ASSERT_EQ(r[i].knots[0][1], 690 * 16);
    ASSERT_NEAR(r[i].drawnLength / 2048.0, 6.28, 0.01);
    for (const auto& knot : r[i].knots) {
      ASSERT_GE(knot[0] / 16.0, 835);
      ASSERT_LE(knot[0] / 16.0, 1208.25);
      ASSERT_GE(knot[1] / 16.0, 420);
      ASSERT_LE(knot[1] / 16.0, 702);
      ASSERT_LE(std::hypot(knot[2], knot[3]) / 4096.0, 0.9);
    }
  }
}

TEST(TailRecording, MalformedBytesAreRefused) {
  const std::string good = EncodeTailRecording({Pose(0, 1000, 0), Pose(7799, 1000, 0)});
  // The first and last times are right here, so only the step back from 5000 to 4000 can cause the
  // refusal.
  std::string decreasing = EncodeTailRecording({Pose(0, 1000, 0), Pose(5000, 1000, 0), Pose(4000, 1000, 0),
                                                Pose(7799, 1000, 0)});
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),
      EncodeTailRecording({Pose(0, 1000, 0), Pose(7000, 1000, 0)}),  // does not reach the loop's end
      EncodeTailRecording({Pose(3, 1000, 0), Pose(7799, 1000, 0)}),
      decreasing,
  };
  EXPECT_EQ(LoadTailRecording(good).size(), 2u);
  for (const std::string& bytes : cases) EXPECT_THROW(LoadTailRecording(bytes), HResultError) << bytes.size();
  EXPECT_THROW(ReadTailRecordingFile("/nonexistent/tail-recording.bin"), HResultError);
}

TEST(TailStep, TheLoopAndNegativeClocksWrap) {
  Frame start = CatFrame(), end = CatFrame(), before = CatFrame(), wrapped = CatFrame();
  TailStep(start, 0, BuiltIn());
  TailStep(end, 7799.0 / 30, BuiltIn());
  TailStep(before, -1, BuiltIn());
  TailStep(wrapped, 7799.0 / 30 - 1, BuiltIn());
  for (int k = 0; k < kTailKnotCount; ++k) {
    EXPECT_NEAR(start.nativeTailKnots[k].x, end.nativeTailKnots[k].x, 1e-3);
    EXPECT_NEAR(start.nativeTailKnots[k].y, end.nativeTailKnots[k].y, 1e-3);
    EXPECT_NEAR(before.nativeTailKnots[k].x, wrapped.nativeTailKnots[k].x, 1e-2);
    EXPECT_NEAR(before.nativeTailKnots[k].w, wrapped.nativeTailKnots[k].w, 1e-4);
  }
}

TEST(TailStep, KnotsFollowTheRecordingStretchedByTheTailLength) {
  const TailRecord& record = BuiltIn()[100];
  for (float length : {1.0f, 1.18f}) {
    SCOPED_TRACE(length);
    Frame frame = CatFrame(length);
    // The clock falls on a keyframe, so the expected values come from that one record without
    // blending.
    TailStep(frame, record.time / 30.0, BuiltIn());
    EXPECT_EQ(frame.nativeTailKnots[0].x, 835);
    EXPECT_FLOAT_EQ(frame.nativeTailKnots[0].y, (690 - 670) * length + 670 - 56);  // the part at the body hangs lowest
    const Float4& last = frame.nativeTailKnots[8];
    const auto& recorded = record.knots[8];
    EXPECT_FLOAT_EQ(last.x, (recorded[0] / 16.f - 835) * length + 835);
    EXPECT_FLOAT_EQ(last.z, recorded[2] / 4096.f * length);
    if (length == 1 && last.x >= 835 + 88 + 175) {  // far from the body: exactly as recorded
      EXPECT_EQ(last.y, recorded[1] / 16.f);
      EXPECT_EQ(last.w, recorded[3] / 4096.f);
    }
    // The tail length stretches the knots but not the drawn length, which counts segments.
    EXPECT_EQ(frame.nativeTailMeta.x, record.drawnLength / 2048.f);
  }
}

TEST(TailStep, InterpolatesBetweenKeyframes) {
  const TailRecording recording = {Pose(0, 1000, 30), Pose(30, 1030, 0), Pose(7799, 1000, 0)};
  Frame frame = CatFrame();
  // 0.5 s is time 15, halfway from 0 to 30, so knot 1 lies midway between 1000 and 1030.
  TailStep(frame, 0.5, recording);
  EXPECT_FLOAT_EQ(frame.nativeTailKnots[1].x, 1015);
}

TEST(TailStep, BoxesCoverTheDrawnSegmentsAndTheDirtyRectCoversBothFrames) {
  Frame frame = CatFrame();
  // A marker that must survive the step: with about 6.28 segments drawn, hulls 0 to 6 are written
  // and hull 7 is left alone.
  frame.nativeTailHulls[7] = {1, 2, 3, 4};
  TailStep(frame, 3, BuiltIn());
  EXPECT_EQ(frame.nativeTailHulls[7], (Float4{1, 2, 3, 4}));  // beyond the drawn length
  const Float4 first = frame.nativeTailBounds;
  EXPECT_EQ(frame.nativeTailDirty, first);  // nothing was drawn before
  for (int i = 0; i < 7; ++i) {
    const Float4& hull = frame.nativeTailHulls[i];
    for (const Float4& knot : {frame.nativeTailKnots[i], frame.nativeTailKnots[i + 1]}) {
      EXPECT_GE(knot.x, hull.x);
      EXPECT_GE(knot.y, hull.y);
      EXPECT_LE(knot.x, hull.z);
      EXPECT_LE(knot.y, hull.w);
    }
    EXPECT_GE(hull.x, first.x);
    EXPECT_GE(hull.y, first.y);
    EXPECT_LE(hull.z, first.z);
    EXPECT_LE(hull.w, first.w);
  }

  // Somewhere the tail has moved to.
  double t = 3;
  // The copy carries the first bounds along. Until the loop sees them change, each step starts
  // from those same bounds, so the last dirty rectangle must join exactly the first and second.
  Frame later = frame;
  while (later.nativeTailBounds == first) TailStep(later, t += 0.5, BuiltIn());
  const Float4 second = later.nativeTailBounds;
  EXPECT_EQ(later.nativeTailDirty, (Float4{std::min(first.x, second.x), std::min(first.y, second.y),
                                           std::max(first.z, second.z), std::max(first.w, second.w)}));
}

TEST(TailStep, AsksForFramesAsTheTailMovesAndWaitsWhileItIsStill) {
  const TailRecording recording = {Pose(0, 1000, 0), Pose(30, 1000, 2), Pose(7799, 1030, 0)};
  struct Case {
    double t, next;
  };
  // In the second case the span from 30 to 7799 lasts about 258.97 s. Times 0.12 and divided by
  // 1.2 (scale 1.2, camera 0.5, motion 2) that gives a wait of about 25.9 s. In the third case the
  // same wait would pass the loop's end one second away, so the end wins.
  const Case cases[] = {
      {0.5, 1.0},                                  // still: wait for the next keyframe
      {2, 2 + 7769 / 30.0 * 0.12 / (1.2 * 0.5 * 2)},  // moving: about every 0.12 pixel
      {7799 / 30.0 - 1, 7799 / 30.0},              // the next keyframe is sooner
  };
  for (const Case& c : cases) {
    Frame frame = CatFrame();
    EXPECT_NEAR(TailStep(frame, c.t, recording), c.next, 1e-9) << c.t;
  }
}

}  // namespace
