#pragma once
// The pet window's GL drawable: an OpenGL 3.3 core context on a QWindow. In composition mode the
// window gets a surface format with 8 alpha bits, so a compositing window manager shows the
// desktop through the transparent (premultiplied) pixels; in window mode alpha is ignored.
#include <memory>

#include "platform/gl_surface.h"

class QWindow;
class WindowGlContext;

class GlWindowSurface : public GlSurface {
 public:
  // Where the context talks to the X server: on a connection of its own where GLX allows it, Qt's
  // otherwise; or on Qt's only.
  enum class Connection { kOwnOrQt, kQt };

  // The window must not have been created yet (its surface type and format are set here), and it
  // must outlive the surface. windowMode: alpha ignored, no partial presents.
  static HRESULT Create(QWindow* window, bool windowMode, std::unique_ptr<GlSurface>& surface,
                        Connection connection = Connection::kOwnOrQt);
  ~GlWindowSurface() override;

  HRESULT MakeCurrent() override;
  bool CompositionMode() const override { return !windowMode_; }
  bool HasDrawable() const override { return true; }
  void DrawableSize(int& width, int& height) const override;
  unsigned DrawFramebuffer() const override;
  HRESULT SwapBuffers(const Int4* dirty) override;
  bool CanPresentRegions() const override { return copySubBuffer_; }
  HRESULT PresentRegions(const Int4* rects, int count) override;
  bool CanDrawIntoFramebuffer() const override { return copySubBuffer_ && eightBitChannels_ && !windowMode_; }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& context) override;
  HRESULT CreateThreadlessSurface(std::unique_ptr<GlSurface>& surface) override;

 private:
  GlWindowSurface(QWindow* window, bool windowMode);
  HRESULT Initialise();  // makes the context current and reads what its drawable offers
  QWindow* window_;
  bool windowMode_;
  bool copySubBuffer_ = false;  // a GLX context with GLX_MESA_copy_sub_buffer
  bool eightBitChannels_ = false;  // the drawable has 8 bits of red, green, blue and alpha
  bool ownConnection_ = false;     // context_ is GLX on a connection of its own
  std::unique_ptr<WindowGlContext> context_;
};
