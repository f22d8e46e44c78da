/*
 * Checks the version and profile of a context made without a window, and that destroying one
 * context leaves another usable. The first test calls GL straight after Create, so it relies on
 * Create leaving the new context current.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_gl_context.h"

TEST(HeadlessGlContext, GivesACoreContextOfAtLeast33WithoutADisplay) {
  std::unique_ptr<HeadlessGlContext> context;
  ASSERT_EQ(HeadlessGlContext::Create(context), S_OK);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Folds the version into one number: 3.3 gives 33, 4.6 gives 46.
  EXPECT_GE(major * 10 + minor, 33);
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST(HeadlessGlContext, OutlivingAnotherContextInTheProcessKeepsWorking) {
  std::unique_ptr<HeadlessGlContext> kept, dropped;
  ASSERT_EQ(HeadlessGlContext::Create(kept), S_OK);
  ASSERT_EQ(HeadlessGlContext::Create(dropped), S_OK);
  dropped.reset();
  // The other context was created last, so this one must be made current before the GL calls
  // below.
  ASSERT_EQ(kept->MakeCurrent(), S_OK);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  EXPECT_NE(texture, 0u);
  glDeleteTextures(1, &texture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
