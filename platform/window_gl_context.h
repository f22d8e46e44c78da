#pragma once
// The GL context a window surface draws with, and the X connection it reaches the window by:
// Qt's own (QOpenGLContext) or one of its own (GLX on a private Xlib connection).
#include <memory>

#include "pet/base/hresult.h"
#include "platform/gl_shared_context.h"

class QWindow;

class WindowGlContext {
 public:
  virtual ~WindowGlContext() = default;

  // Makes the context current on the window's drawable (its native window exists).
  virtual HRESULT MakeCurrent(QWindow* window) = 0;
  virtual void SwapBuffers(QWindow* window) = 0;
  // The framebuffer object of the window's drawable.
  virtual unsigned DrawFramebuffer() const = 0;
  // The drawable has 8 bits of red, green, blue and alpha.
  virtual bool EightBitChannels() const = 0;
  virtual HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& context) = 0;
};
