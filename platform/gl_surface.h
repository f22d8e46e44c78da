#pragma once
// Where the renderer's frames end up: a window's GL drawable, or nothing at all for the off-screen
// modes. The renderer draws every pass into its own back-buffer texture; presenting copies that
// texture into the surface's framebuffer and swaps.
#include "pet/base/float4.h"
#include "pet/base/hresult.h"

class GlSurface {
 public:
  virtual ~GlSurface() = default;

  // Makes the surface's GL context current on the calling thread.
  virtual HRESULT MakeCurrent() = 0;

  // True when premultiplied alpha reaches the desktop (or the surface is off-screen); partial
  // presents are allowed only then. False for a window whose alpha is ignored.
  virtual bool CompositionMode() const = 0;

  // False for an off-screen surface: presenting then only ends the frame.
  virtual bool HasDrawable() const = 0;

  // Size of the drawable in device pixels.
  virtual void DrawableSize(int& width, int& height) const = 0;

  // The framebuffer object a present draws into.
  virtual unsigned DrawFramebuffer() const = 0;

  // Shows the drawn framebuffer. dirty (left, top, right, bottom; top-left origin) is the only
  // region that changed since the previous swap, or null when everything may have changed.
  virtual HRESULT SwapBuffers(const Int4* dirty) = 0;
};
