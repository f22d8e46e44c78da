/*
 * Opens an EGL display, preferably Mesa's surfaceless one, and makes OpenGL 3.3 core contexts on
 * it that are bound without a surface. Both public creators go through the private Create: one
 * passes no partner and then makes the result current, the other passes this object, so the new
 * context uses its display and shares its objects. HeadlessContextScope clears the thread around
 * such use.
 */
#include "platform/headless_gl_context.h"

#include <epoxy/egl.h>

#include <QOpenGLContext>
#include <atomic>

// GLX (and with it Xlib) last: its macros clash with Qt names.
#include <epoxy/glx.h>

namespace {

// EGL displays are shared by the whole process: eglInitialize counts nothing, and one
// eglTerminate would end every other context on the display. So the last context terminates it.
std::atomic<int> liveDisplayUsers = 0;  // a shared context may end on another thread

EGLDisplay OpenSurfacelessDisplay() {
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
      epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  // Also reached when the surfaceless call yields no display; Create still demands surfaceless
  // support of whatever comes back.
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

HRESULT HeadlessGlContext::Create(std::unique_ptr<HeadlessGlContext>& result) {
  std::unique_ptr<HeadlessGlContext> context;
  HRESULT hr = Create(nullptr, context);
  // On failure the local pointer destroys the new context, and the caller's pointer stays as it
  // was.
  if (Succeeded(hr)) hr = context->MakeCurrent();
  if (Failed(hr)) return hr;
  result = std::move(context);
  return S_OK;
}

HRESULT HeadlessGlContext::CreateShared(std::unique_ptr<HeadlessGlContext>& result) { return Create(this, result); }

HRESULT HeadlessGlContext::Create(HeadlessGlContext* share, std::unique_ptr<HeadlessGlContext>& result) {
  std::unique_ptr<HeadlessGlContext> context(new HeadlessGlContext);
  EGLDisplay display = share != nullptr ? share->display_ : OpenSurfacelessDisplay();
  if (display == EGL_NO_DISPLAY) return E_FAIL;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return E_FAIL;
  // Set the display and count it together, and only once eglInitialize has succeeded: the
  // destructor takes a set display_ as the sign of a counted user, so every early return below is
  // balanced.
  context->display_ = display;
  ++liveDisplayUsers;
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
      !eglBindAPI(EGL_OPENGL_API))
    return E_FAIL;

  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  eglChooseConfig(display, configAttributes, &config, 1, &configCount);  // may be none: surfaceless

  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext egl = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR,
                                    share != nullptr ? share->context_ : EGL_NO_CONTEXT, contextAttributes);
  if (egl == EGL_NO_CONTEXT) return E_FAIL;
  context->context_ = egl;
  result = std::move(context);
  return S_OK;
}

HRESULT HeadlessGlContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) ? S_OK : E_FAIL;
}

void HeadlessGlContext::DoneCurrent() {
  // Does nothing when another context is current on this thread, so that one is not unbound by
  // mistake.
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

HeadlessGlContext::~HeadlessGlContext() {
  if (display_ == nullptr) return;
  if (context_ != nullptr) {
    // EGL puts off destroying a context while it is current, so it is released first; this reaches
    // the calling thread only.
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  // With a context and one shared from it the count goes 2, 1, 0, and the second to end terminates
  // the display, whichever it is.
  if (--liveDisplayUsers == 0) eglTerminate(display_);
}

HeadlessContextScope::HeadlessContextScope() {
  // Qt releases its own context first, which keeps its record of the current one right; a GLX
  // context still current after that is released directly.
  if (QOpenGLContext* window = QOpenGLContext::currentContext()) window->doneCurrent();
  // The window's context on the pet's own X connection, which Qt does not know of.
  if (glXGetCurrentContext() != nullptr) glXMakeContextCurrent(glXGetCurrentDisplay(), None, None, nullptr);
}

HeadlessContextScope::~HeadlessContextScope() {
  if (const EGLDisplay display = eglGetCurrentDisplay(); display != EGL_NO_DISPLAY)
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
