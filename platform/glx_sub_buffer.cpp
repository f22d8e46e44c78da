/*
 * Presents parts of the back buffer through whichever GLX context is current on the calling
 * thread.
 */
#include "platform/glx_sub_buffer.h"

#include <epoxy/glx.h>

bool CurrentGlxCopiesSubBuffers() {
  Display* display = glXGetCurrentDisplay();
  if (display == nullptr || glXGetCurrentContext() == nullptr) return false;
  return epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

HRESULT CopySubBuffers(const Int4* rects, int count, int drawableHeight) {
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || drawable == 0) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    const Int4& r = rects[i];
    // GLX counts y from the bottom. With height 100, the rectangle (10, 20, 50, 60) is copied from
    // x 10, y 40, sized 40 x 40.
    glXCopySubBufferMESA(display, drawable, r.x, drawableHeight - r.w, r.z - r.x, r.w - r.y);
  }
  return S_OK;
}
