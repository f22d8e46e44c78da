#include "platform/qt_window_gl_context.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

namespace {

// Qt lets a context be made current only on the thread it belongs to, so the context is made,
// used and destroyed by the thread that uses it (which also keeps its creation off the window's
// thread). The offscreen surface it is current on belongs to the window's thread, which makes it.
class QtSharedContext : public GlSharedContext {
 public:
  QtSharedContext(QOpenGLContext* share, std::unique_ptr<QOffscreenSurface> surface)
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

class QtWindowGlContext : public WindowGlContext {
 public:
  explicit QtWindowGlContext(std::unique_ptr<QOpenGLContext> context) : context_(std::move(context)) {}
  ~QtWindowGlContext() override { context_->doneCurrent(); }

  HRESULT MakeCurrent(QWindow* window) override { return context_->makeCurrent(window) ? S_OK : E_FAIL; }
  void SwapBuffers(QWindow* window) override { context_->swapBuffers(window); }
  unsigned DrawFramebuffer() const override { return context_->defaultFramebufferObject(); }
  bool EightBitChannels() const override {
    const QSurfaceFormat actual = context_->format();
    return actual.redBufferSize() == 8 && actual.greenBufferSize() == 8 && actual.blueBufferSize() == 8 &&
           actual.alphaBufferSize() == 8;
  }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& shared) override {
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context_->format());
    surface->create();
    if (!surface->isValid()) return E_FAIL;
    shared = std::make_unique<QtSharedContext>(context_.get(), std::move(surface));
    return S_OK;
  }

 private:
  std::unique_ptr<QOpenGLContext> context_;
};

}  // namespace

HRESULT CreateQtWindowGlContext(const QSurfaceFormat& format, std::unique_ptr<WindowGlContext>& context) {
  auto qt = std::make_unique<QOpenGLContext>();
  qt->setFormat(format);
  if (!qt->create()) return E_FAIL;
  const QSurfaceFormat actual = qt->format();
  if (actual.majorVersion() * 10 + actual.minorVersion() < 33) return E_FAIL;
  context = std::make_unique<QtWindowGlContext>(std::move(qt));
  return S_OK;
}
