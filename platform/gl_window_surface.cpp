#include "platform/gl_window_surface.h"

#include <epoxy/gl.h>

#include <QSurfaceFormat>
#include <QWindow>
#include <cmath>
#include <string>

#include "platform/glx_sub_buffer.h"
#include "platform/glx_window_gl_context.h"
#include "platform/qt_window_gl_context.h"

GlWindowSurface::GlWindowSurface(QWindow* window, bool windowMode) : window_(window), windowMode_(windowMode) {}

HRESULT GlWindowSurface::Create(QWindow* window, bool windowMode, std::unique_ptr<GlSurface>& surface,
                                Connection connection) {
  if (window == nullptr) return E_INVALIDARG;
  // The format picks the window's visual (a 32-bit one with alpha in composition mode) whichever
  // connection draws to it.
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
  window->create();

  std::unique_ptr<GlWindowSurface> result(new GlWindowSurface(window, windowMode));
  result->ownConnection_ = connection == Connection::kOwnOrQt &&
                           Succeeded(CreateGlxWindowGlContext(window->winId(), !windowMode, result->context_));
  if (!result->ownConnection_) {
    const HRESULT hr = CreateQtWindowGlContext(format, result->context_);
    if (Failed(hr)) return hr;
  }
  HRESULT hr = result->Initialise();
  if (Failed(hr)) return hr;
  surface = std::move(result);
  return S_OK;
}

HRESULT GlWindowSurface::Initialise() {
  const HRESULT hr = MakeCurrent();
  if (Failed(hr)) return hr;
  // Only GLX copies parts; Qt draws through GLX or EGL, whichever its X11 integration chose.
  copySubBuffer_ = CurrentGlxCopiesSubBuffers();
  eightBitChannels_ = context_->EightBitChannels();
  return S_OK;
}

namespace {

std::string CurrentRenderer() {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

HRESULT GlWindowSurface::CreateThreadlessSurface(std::unique_ptr<GlSurface>& surface) {
  // Only the software rasteriser draws the same pixels on both screens, and only it has threads
  // to spare.
  const std::string renderer = CurrentRenderer();
  if (!ownConnection_ || !CanDrawIntoFramebuffer() || renderer.find("llvmpipe") == std::string::npos)
    return E_NOTIMPL;
  std::unique_ptr<GlWindowSurface> result(new GlWindowSurface(window_, windowMode_));
  HRESULT hr = CreateThreadlessWindowGlContext(window_->winId(), !windowMode_, result->context_);
  if (Succeeded(hr)) hr = result->Initialise();
  if (Succeeded(hr) && (!result->CanDrawIntoFramebuffer() || CurrentRenderer() != renderer)) hr = E_NOTIMPL;
  if (const HRESULT back = MakeCurrent(); Failed(back)) return back;
  if (Failed(hr)) return hr;
  surface = std::move(result);
  return S_OK;
}

GlWindowSurface::~GlWindowSurface() = default;

HRESULT GlWindowSurface::MakeCurrent() {
  if (!window_->handle()) window_->create();
  return context_->MakeCurrent(window_);
}

void GlWindowSurface::DrawableSize(int& width, int& height) const {
  const double ratio = window_->devicePixelRatio();
  width = static_cast<int>(std::lround(window_->width() * ratio));
  height = static_cast<int>(std::lround(window_->height() * ratio));
}

unsigned GlWindowSurface::DrawFramebuffer() const { return context_->DrawFramebuffer(); }

// Neither context has a damage-region swap; the whole frame is redrawn from the back buffer on
// every present, so swapping without the hint shows the same picture.
HRESULT GlWindowSurface::SwapBuffers(const Int4*) {
  if (!window_->isExposed()) return S_FALSE;
  context_->SwapBuffers(window_);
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

HRESULT GlWindowSurface::CreateSharedContext(std::unique_ptr<GlSharedContext>& shared) {
  return context_->CreateSharedContext(shared);
}
