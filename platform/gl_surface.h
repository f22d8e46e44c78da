#pragma once
// Where the renderer's frames end up: a window's GL drawable, or nothing at all for the off-screen
// modes. The renderer draws every pass into its own back-buffer texture; presenting copies that
// texture into the surface's framebuffer and swaps.
#include <memory>

#include "pet/base/float4.h"
#include "pet/base/hresult.h"
#include "platform/gl_shared_context.h"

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
  // S_FALSE when nothing could be shown (a window that is not on the screen).
  virtual HRESULT SwapBuffers(const Int4* dirty) = 0;

  // True when PresentRegions works: the drawn framebuffer can be shown a few rectangles at a time,
  // the rest of the window keeping what it shows.
  virtual bool CanPresentRegions() const { return false; }

  // True when frames may also be drawn straight into the drawn framebuffer and shown with
  // PresentRegions: it keeps its content between those presents, and holds the same 8-bit
  // channels, alpha included, as the renderer's frame texture, so copying pixels back and forth
  // between the two changes none.
  virtual bool CanDrawIntoFramebuffer() const { return false; }

  // Shows only these rectangles (left, top, right, bottom; top-left origin) of the drawn
  // framebuffer, instead of swapping. S_FALSE as SwapBuffers.
  virtual HRESULT PresentRegions(const Int4*, int) { return E_NOTIMPL; }

  // A context sharing this surface's objects, for another thread; called on the surface's thread.
  // E_NOTIMPL when the surface has none to offer.
  virtual HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>&) { return E_NOTIMPL; }

  // A surface for the same drawable on a screen of the same software rasteriser without
  // rasteriser threads, whose small frames cost less CPU: its own context, sharing no objects with
  // this one, drawing into a back buffer of its own and showing rectangles of it with
  // PresentRegions, as this surface does (CanDrawIntoFramebuffer holds for both). Called with
  // this surface's context current, which it is again on return. E_NOTIMPL when there is none.
  virtual HRESULT CreateThreadlessSurface(std::unique_ptr<GlSurface>&) { return E_NOTIMPL; }
};
