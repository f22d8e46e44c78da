// The pointer's position is the X server's, wherever another client last moved it.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/screen.h"
#include "tests/app/skin_dialog_fixture.h"

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace {

TEST(PointerPosition, IsWhereAnotherClientLastMovedThePointer) {
  WidgetApplication();
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  Display* mover = XOpenDisplay(DisplayString(x11->display()));
  ASSERT_NE(mover, nullptr);
  for (const QPoint& place : {QPoint(17, 23), QPoint(901, 455), QPoint(0, 0)}) {
    XWarpPointer(mover, None, DefaultRootWindow(mover), 0, 0, 0, 0, place.x(), place.y());
    XSync(mover, False);
    EXPECT_EQ(PointerPosition(), std::optional<QPoint>(place));
  }
  XCloseDisplay(mover);
}

}  // namespace
