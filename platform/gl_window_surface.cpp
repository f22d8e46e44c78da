#include "platform/gl_window_surface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>
#include <cmath>

#include "platform/glx_sub_buffer.h"

GlWindowSurface::GlWindowSurface(QWindow* window, bool windowMode) : window_(window), windowMode_(windowMode) {}

HRESULT GlWindowSurface::Create(QWindow* window, bool windowMode, std::unique_ptr<GlSurface>& surface) {
  if (window == nullptr) return E_INVALIDARG;
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(windowMode ? 0 : 8);
  format.setDepthBufferSize(0);
  format.setStencilBufferSize(0);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setSwapInterval(1);
  window->setSurfaceType(QSurface::OpenGLSurface);
  window->setFormat(format);

  std::unique_ptr<GlWindowSurface> result(new GlWindowSurface(window, windowMode));
  result->context_ = std::make_unique<QOpenGLContext>();
  result->context_->setFormat(format);
  if (!result->context_->create()) return E_FAIL;
  const QSurfaceFormat actual = result->context_->format();
  if (actual.majorVersion() * 10 + actual.minorVersion() < 33) return E_FAIL;
  HRESULT hr = result->MakeCurrent();
  if (Failed(hr)) return hr;
  // Qt draws through GLX or EGL, whichever its X11 integration chose; only GLX copies parts.
  result->copySubBuffer_ = CurrentGlxCopiesSubBuffers();
  result->eightBitChannels_ = actual.redBufferSize() == 8 && actual.greenBufferSize() == 8 &&
                              actual.blueBufferSize() == 8 && actual.alphaBufferSize() == 8;
  surface = std::move(result);
  return S_OK;
}

GlWindowSurface::~GlWindowSurface() {
  if (context_ != nullptr) context_->doneCurrent();
}

HRESULT GlWindowSurface::MakeCurrent() {
  if (!window_->handle()) window_->create();
  return context_->makeCurrent(window_) ? S_OK : E_FAIL;
}

void GlWindowSurface::DrawableSize(int& width, int& height) const {
  const double ratio = window_->devicePixelRatio();
  width = static_cast<int>(std::lround(window_->width() * ratio));
  height = static_cast<int>(std::lround(window_->height() * ratio));
}

unsigned GlWindowSurface::DrawFramebuffer() const { return context_->defaultFramebufferObject(); }

// QOpenGLContext has no damage-region swap; the whole frame is redrawn from the back buffer on
// every present, so swapping without the hint shows the same picture.
HRESULT GlWindowSurface::SwapBuffers(const Int4*) {
  if (!window_->isExposed()) return S_FALSE;
  context_->swapBuffers(window_);
  return S_OK;
}

// The back buffer keeps its content, as no swap happens; each rectangle goes to the window as it
// stands in it.
HRESULT GlWindowSurface::PresentRegions(const Int4* rects, int count) {
  if (!copySubBuffer_) return E_NOTIMPL;
  if (!window_->isExposed()) return S_FALSE;
  int width = 0, height = 0;
  DrawableSize(width, height);
  return CopySubBuffers(rects, count, height);
}

namespace {

// Qt lets a context be made current only on the thread it belongs to, so the context is made,
// used and destroyed by the thread that uses it (which also keeps its creation off the window's
// thread). The offscreen surface it is current on belongs to the window's thread, which makes it.
class WindowSharedContext : public GlSharedContext {
 public:
  WindowSharedContext(QOpenGLContext* share, std::unique_ptr<QOffscreenSurface> surface)
      : share_(share), surface_(std::move(surface)) {}
  HRESULT MakeCurrent() override {
    if (context_ == nullptr) {
      context_ = std::make_unique<QOpenGLContext>();
      context_->setFormat(share_->format());
      context_->setShareContext(share_);
      if (!context_->create() || !context_->shareContext()) {
        context_.reset();
        return E_FAIL;
      }
    }
    if (context_->makeCurrent(surface_.get())) return S_OK;
    context_.reset();
    return E_FAIL;
  }
  void Close() override {
    context_->doneCurrent();
    context_.reset();
  }

 private:
  QOpenGLContext* share_;
  std::unique_ptr<QOffscreenSurface> surface_;  // never drawn to: the context only needs one to be current
  std::unique_ptr<QOpenGLContext> context_;
};

}  // namespace

HRESULT GlWindowSurface::CreateSharedContext(std::unique_ptr<GlSharedContext>& shared) {
  auto surface = std::make_unique<QOffscreenSurface>();
  surface->setFormat(context_->format());
  surface->create();
  if (!surface->isValid()) return E_FAIL;
  shared = std::make_unique<WindowSharedContext>(context_.get(), std::move(surface));
  return S_OK;
}
