/*
 * Checks that GPU timing yields results for a run of exactly 128 frames and fails for one frame
 * fewer or more, and that a frame capture fails here. A timed run is begun, rendered and then
 * ended, and ending it fills the caller's 128 doubles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "renderer_fixture.h"

namespace {

TEST(GpuTiming, GivesOneTimePerFrameForExactly128Frames) {
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeProbeRenderer(renderer), S_OK);
  StageLayout layout;
  const Frame frame = PoseAt(32, 24, layout);
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  // The good count comes last, so it also shows that a failed run does not spoil the next.
  for (int frames : {127, 129, 128}) {
    ASSERT_EQ(renderer->BeginGpuTiming(), S_OK);
    for (int i = 0; i < frames; ++i) ASSERT_EQ(renderer->RenderFrame(32, 24, frame, kRenderOnly, 0, false), S_OK);
    double times[128];
    // An entry left unwritten stays at -1 and fails the t >= 0 check below.
    std::fill(std::begin(times), std::end(times), -1.0);
    const HRESULT hr = renderer->EndGpuTiming(times);
    if (frames != 128) {
      EXPECT_EQ(hr, E_FAIL) << frames;
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    for (double t : times) EXPECT_TRUE(std::isfinite(t) && t >= 0 && t < 1e7) << t;
  }
  double times[128];
  EXPECT_EQ(renderer->EndGpuTiming(times), E_FAIL) << "the set is gone after the end";
}

TEST(FrameCapture, FailsWithoutAnInjectedDebugger) {
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeProbeRenderer(renderer), S_OK);
  EXPECT_EQ(renderer->TriggerFrameCapture(), E_FAIL);
}

}  // namespace
