#include "platform/glx_window_gl_context.h"

#include <QGuiApplication>
#include <QWindow>
#include <climits>
#include <cstring>

#include "platform/threadless_gl_screen.h"

// GLX (and with it Xlib) last: its macros clash with Qt names.
#include <epoxy/glx.h>

namespace {

const int kCoreProfile[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                            3,
                            GLX_CONTEXT_MINOR_VERSION_ARB,
                            3,
                            GLX_CONTEXT_PROFILE_MASK_ARB,
                            GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
                            None};

int Attribute(Display* display, GLXFBConfig config, int name) {
  int value = 0;
  return glXGetFBConfigAttrib(display, config, name, &value) == Success ? value : 0;
}

// The double-buffered RGBA window configuration of the visual with 8-bit colour channels (and
// alpha, if asked for) and the fewest buffers besides; null when the visual has none.
GLXFBConfig WindowConfig(Display* display, int screen, VisualID visual, bool eightBitAlpha) {
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
  GLXFBConfig best = nullptr;
  int bestExtra = INT_MAX;
  for (int i = 0; i < count; ++i) {
    const GLXFBConfig config = configs[i];
    if (static_cast<VisualID>(Attribute(display, config, GLX_VISUAL_ID)) != visual ||
        !(Attribute(display, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) ||
        !(Attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT) || !Attribute(display, config, GLX_DOUBLEBUFFER) ||
        Attribute(display, config, GLX_RED_SIZE) != 8 || Attribute(display, config, GLX_GREEN_SIZE) != 8 ||
        Attribute(display, config, GLX_BLUE_SIZE) != 8 ||
        (eightBitAlpha && Attribute(display, config, GLX_ALPHA_SIZE) != 8))
      continue;
    const int extra = 1000 * Attribute(display, config, GLX_SAMPLES) + Attribute(display, config, GLX_DEPTH_SIZE) +
                      Attribute(display, config, GLX_STENCIL_SIZE) + Attribute(display, config, GLX_ACCUM_RED_SIZE) +
                      (Attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG ? 100 : 0);
    if (extra < bestExtra) {
      best = config;
      bestExtra = extra;
    }
  }
  if (configs != nullptr) XFree(configs);
  return best;
}

// A configuration for the small pbuffer a shared context is current on; null when there is none.
GLXFBConfig PbufferConfig(Display* display, int screen) {
  const int wanted[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
  const GLXFBConfig config = count > 0 ? configs[0] : nullptr;
  if (configs != nullptr) XFree(configs);
  return config;
}

// Made and made current by the thread that uses it, like the window's context, on the same X
// connection (Xlib serialises the threads' requests on it). The pbuffer it is current on is made
// and destroyed by the window's thread, as the window's drawable is: Mesa's GLX client keeps the
// connection's drawables in a table it does not lock.
class GlxSharedContext : public GlSharedContext {
 public:
  GlxSharedContext(Display* display, GLXFBConfig config, GLXPbuffer pbuffer, GLXContext share)
      : display_(display), config_(config), pbuffer_(pbuffer), share_(share) {}
  ~GlxSharedContext() override {
    DestroyContext();
    glXDestroyPbuffer(display_, pbuffer_);
  }

  HRESULT MakeCurrent() override {
    if (context_ == nullptr) context_ = glXCreateContextAttribsARB(display_, config_, share_, True, kCoreProfile);
    if (context_ != nullptr && glXMakeContextCurrent(display_, pbuffer_, pbuffer_, context_)) return S_OK;
    DestroyContext();
    return E_FAIL;
  }
  void Close() override {
    glXMakeContextCurrent(display_, None, None, nullptr);
    DestroyContext();
  }

 private:
  void DestroyContext() {
    if (context_ != nullptr) glXDestroyContext(display_, context_);
    context_ = nullptr;
  }

  Display* display_;
  GLXFBConfig config_;
  GLXPbuffer pbuffer_;  // never drawn to: the context only needs a drawable to be current
  GLXContext share_;
  GLXContext context_ = nullptr;
};

HRESULT CreateGlxSharedContext(Display* display, int screen, GLXContext share,
                               std::unique_ptr<GlSharedContext>& shared) {
  const GLXFBConfig config = PbufferConfig(display, screen);
  if (config == nullptr) return E_FAIL;
  const int size[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
  const GLXPbuffer pbuffer = glXCreatePbuffer(display, config, size);
  if (pbuffer == 0) return E_FAIL;
  shared = std::make_unique<GlxSharedContext>(display, config, pbuffer, share);
  return S_OK;
}

bool EightBitConfig(Display* display, GLXFBConfig config) {
  return Attribute(display, config, GLX_RED_SIZE) == 8 && Attribute(display, config, GLX_GREEN_SIZE) == 8 &&
         Attribute(display, config, GLX_BLUE_SIZE) == 8 && Attribute(display, config, GLX_ALPHA_SIZE) == 8;
}

class GlxWindowGlContext : public WindowGlContext {
 public:
  GlxWindowGlContext(Display* display, int screen, GLXFBConfig config, GLXContext context)
      : display_(display), screen_(screen), config_(config), context_(context) {}
  ~GlxWindowGlContext() override {
    if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display_, None, None, nullptr);
    glXDestroyContext(display_, context_);
    XCloseDisplay(display_);
  }

  HRESULT MakeCurrent(QWindow* window) override {
    const GLXDrawable drawable = static_cast<GLXDrawable>(window->winId());
    if (glXGetCurrentContext() == context_ && glXGetCurrentDrawable() == drawable) return S_OK;
    if (!glXMakeContextCurrent(display_, drawable, drawable, context_)) return E_FAIL;
    if (drawable != synchronisedDrawable_) {
      // Swaps wait for the vertical blank, as Qt's swap interval of 1 has them do.
      if (epoxy_has_glx_extension(display_, screen_, "GLX_EXT_swap_control"))
        glXSwapIntervalEXT(display_, drawable, 1);
      else if (epoxy_has_glx_extension(display_, screen_, "GLX_MESA_swap_control"))
        glXSwapIntervalMESA(1);
      synchronisedDrawable_ = drawable;
    }
    return S_OK;
  }
  void SwapBuffers(QWindow* window) override { glXSwapBuffers(display_, static_cast<GLXDrawable>(window->winId())); }
  unsigned DrawFramebuffer() const override { return 0; }
  bool EightBitChannels() const override { return EightBitConfig(display_, config_); }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& shared) override {
    return CreateGlxSharedContext(display_, screen_, context_, shared);
  }

 private:
  Display* display_;
  int screen_;
  GLXFBConfig config_;
  GLXContext context_;
  GLXDrawable synchronisedDrawable_ = 0;
};

// On the connection of the screen without rasteriser threads, which stays open. It draws through a
// GLX window of its own for the X window, made again whenever the window's size changes: the
// software GLX reads a drawable's size only when it is made or swapped, and this context only
// copies sub-buffers.
class ThreadlessWindowGlContext : public WindowGlContext {
 public:
  ThreadlessWindowGlContext(Display* display, int screen, GLXFBConfig config, GLXContext context)
      : display_(display), screen_(screen), config_(config), context_(context) {}
  ~ThreadlessWindowGlContext() override {
    if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display_, None, None, nullptr);
    DestroyDrawable();
    glXDestroyContext(display_, context_);
  }

  HRESULT MakeCurrent(QWindow* window) override {
    if (window->winId() != window_ || window->size() != size_) {
      if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display_, None, None, nullptr);
      DestroyDrawable();
      drawable_ = glXCreateWindow(display_, config_, static_cast<::Window>(window->winId()), nullptr);
      if (drawable_ == 0) return E_FAIL;
      window_ = window->winId();
      size_ = window->size();
    }
    if (glXGetCurrentContext() == context_ && glXGetCurrentDrawable() == drawable_) return S_OK;
    return glXMakeContextCurrent(display_, drawable_, drawable_, context_) ? S_OK : E_FAIL;
  }
  void SwapBuffers(QWindow*) override { glXSwapBuffers(display_, drawable_); }
  unsigned DrawFramebuffer() const override { return 0; }
  bool EightBitChannels() const override { return EightBitConfig(display_, config_); }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& shared) override {
    return CreateGlxSharedContext(display_, screen_, context_, shared);
  }

 private:
  void DestroyDrawable() {
    if (drawable_ != 0) glXDestroyWindow(display_, drawable_);
    drawable_ = 0;
  }

  Display* display_;
  int screen_;
  GLXFBConfig config_;
  GLXContext context_;
  GLXWindow drawable_ = 0;
  WId window_ = 0;
  QSize size_;
};

// The context for the window's visual on the connection; null when there is none.
GLXContext CreateContext(Display* display, ::Window window, bool eightBitAlpha, int& screen, GLXFBConfig& config) {
  int major = 0, minor = 0;
  XWindowAttributes attributes;
  if (!glXQueryVersion(display, &major, &minor) || major * 10 + minor < 13 ||
      XGetWindowAttributes(display, window, &attributes) == 0)
    return nullptr;
  screen = XScreenNumberOfScreen(attributes.screen);
  if (!epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context") ||
      !epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context_profile"))
    return nullptr;
  config = WindowConfig(display, screen, XVisualIDFromVisual(attributes.visual), eightBitAlpha);
  return config != nullptr ? glXCreateContextAttribsARB(display, config, nullptr, True, kCoreProfile) : nullptr;
}

}  // namespace

HRESULT CreateGlxWindowGlContext(unsigned long window, bool eightBitAlpha, std::unique_ptr<WindowGlContext>& context) {
  // The same X server as Qt's, whichever way it was named to Qt.
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr) return E_FAIL;
  // Shared contexts use the connection from threads of their own.
  XInitThreads();
  Display* display = XOpenDisplay(DisplayString(x11->display()));
  if (display == nullptr) return E_FAIL;
  int screen = 0;
  GLXFBConfig config = nullptr;
  const GLXContext glx = CreateContext(display, window, eightBitAlpha, screen, config);
  if (glx == nullptr) {
    XCloseDisplay(display);
    return E_FAIL;
  }
  context = std::make_unique<GlxWindowGlContext>(display, screen, config, glx);
  return S_OK;
}

HRESULT CreateThreadlessWindowGlContext(unsigned long window, bool eightBitAlpha,
                                        std::unique_ptr<WindowGlContext>& context) {
  Display* display = ThreadlessGlDisplay();
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (display == nullptr || x11 == nullptr || x11->display() == nullptr ||
      std::strcmp(DisplayString(x11->display()), DisplayString(display)) != 0)
    return E_FAIL;
  int screen = 0;
  GLXFBConfig config = nullptr;
  const GLXContext glx = CreateContext(display, window, eightBitAlpha, screen, config);
  if (glx == nullptr) return E_FAIL;
  context = std::make_unique<ThreadlessWindowGlContext>(display, screen, config, glx);
  return S_OK;
}
