// The pet window's GL surface talks to the X server on a connection of its own where GLX allows
// it, or on Qt's when asked to, and its shared contexts share the window context's objects from
// another thread on either connection.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <thread>

#include "platform/gl_window_surface.h"
#include "tests/app/skin_dialog_fixture.h"

// GLX (and with it Xlib) last: its macros clash with Qt names.
#include <epoxy/glx.h>

namespace {

class WindowSurfaceConnection : public ::testing::TestWithParam<GlWindowSurface::Connection> {};

TEST_P(WindowSurfaceConnection, DrawsOnTheConnectionAskedForAndSharesObjectsWithAnotherThread) {
  WidgetApplication();
  QWindow window;
  window.resize(64, 48);
  std::unique_ptr<GlSurface> surface;
  ASSERT_EQ(GlWindowSurface::Create(&window, false, surface, GetParam()), S_OK);
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  ASSERT_NE(glXGetCurrentContext(), nullptr) << "the test's X server offers GLX";
  if (GetParam() == GlWindowSurface::Connection::kQt)
    EXPECT_EQ(glXGetCurrentDisplay(), x11->display());
  else
    EXPECT_NE(glXGetCurrentDisplay(), x11->display()) << "GLX on the test's X server allows a connection of its own";
  EXPECT_TRUE(surface->CanDrawIntoFramebuffer());

  // A buffer made and filled on the other thread's context is one of the window context's.
  std::unique_ptr<GlSharedContext> shared;
  ASSERT_EQ(surface->CreateSharedContext(shared), S_OK);
  const std::array<std::uint32_t, 4> written = {0x01020304u, 0xA0B0C0D0u, 7u, 0xFFFFFFFFu};
  GLuint buffer = 0;
  HRESULT current = E_FAIL;
  std::thread([&] {
    current = shared->MakeCurrent();
    if (Failed(current)) return;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof written, written.data(), GL_STATIC_DRAW);
    glFinish();
    shared->Close();
  }).join();
  ASSERT_EQ(current, S_OK);
  ASSERT_EQ(surface->MakeCurrent(), S_OK);
  EXPECT_TRUE(glIsBuffer(buffer));
  std::array<std::uint32_t, 4> read = {};
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof read, read.data());
  EXPECT_EQ(read, written);
  glDeleteBuffers(1, &buffer);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Connections, WindowSurfaceConnection,
                         ::testing::Values(GlWindowSurface::Connection::kOwnOrQt, GlWindowSurface::Connection::kQt),
                         [](const auto& info) {
                           return std::string(info.param == GlWindowSurface::Connection::kQt ? "QtConnection"
                                                                                             : "OwnConnection");
                         });

}  // namespace
