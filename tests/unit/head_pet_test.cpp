/*
 * Feeds HeadPetStep the times since a pet began and since it was cancelled, and compares the
 * weights and tilt it writes into the frame. A negative time means that the event has not
 * happened.
 */
#include <gtest/gtest.h>

#include "pet/behaviour/head_pet.h"

namespace {

TEST(HeadPet, WeightsOverThePet) {
  struct Case {
    double sinceStart, sinceCancel;
    float anchorX;
    Float4 headPet;
    float tiltCos, tiltSin;
  };
  const Case cases[] = {
      {-1, -1, 0.3f, {0, 0, 0, 0}, 0, 0},  // no pet
      {3.09, -1, 0.3f, {0, 0, 0, 0}, 0, 0},
      {1.0, 0.18, 0.3f, {0, 0, 0, 0}, 0, 0},  // cancel finished
      {0.2, -1, 0.3f, {0.6064140f, 0.0036124f, 0, 1}, 1.0f, 0.0001765f},
      {1.0, -1, 0.3f, {1, -0.7245618f, -0.6601521f, 1}, 0.9993732f, -0.0354014f},
      {1.0, -1, -0.3f, {1, -0.7245618f, -0.6601521f, 1}, 0.9993732f, 0.0354014f},  // tilts the other way
      {2.9, -1, 0.3f, {0.4625312f, 0, 0, 0.4625312f}, 1, 0},  // fading out
      {1.5, 0.09, 0.3f, {0.5f, 0.2146785f, 0.1538906f, 0.5f}, 0.9999450f, 0.0104910f},  // half cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sinceStart << " " << c.sinceCancel);
    Frame frame{};
    frame.petAnchor = {c.anchorX, 0.4f, 0, 0};
    // Values no case expects, so a step that leaves headPet unwritten fails even where zeros are
    // due.
    frame.headPet = {9, 9, 9, 9};
    HeadPetStep(frame, c.sinceStart, c.sinceCancel);
    EXPECT_NEAR(frame.headPet.x, c.headPet.x, 1e-5);
    EXPECT_NEAR(frame.headPet.y, c.headPet.y, 1e-5);
    EXPECT_NEAR(frame.headPet.z, c.headPet.z, 1e-5);
    EXPECT_NEAR(frame.headPet.w, c.headPet.w, 1e-5);
    // The tilt is a cosine and sine pair that matters only while the pet has weight, so the zeros
    // in the first three rows are not compared.
    if (c.headPet.w > 0) {
      EXPECT_NEAR(frame.petAnchor.z, c.tiltCos, 1e-6);
      EXPECT_NEAR(frame.petAnchor.w, c.tiltSin, 1e-6);
    }
    EXPECT_EQ(frame.petAnchor.x, c.anchorX);
  }
}

}  // namespace
