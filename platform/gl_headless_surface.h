#pragma once
// The off-screen surface: a headless EGL context and no drawable. It counts as composition mode,
// so frames rendered through it take the same partial and composite paths as the pet window's.
#include <memory>

#include "platform/gl_surface.h"
#include "platform/headless_gl_context.h"

class GlHeadlessSurface : public GlSurface {
 public:
  // Creates a new headless context and makes it current.
  static HRESULT Create(std::unique_ptr<GlSurface>& surface);

  HRESULT MakeCurrent() override { return context_->MakeCurrent(); }
  bool CompositionMode() const override { return true; }
  bool HasDrawable() const override { return false; }
  void DrawableSize(int& width, int& height) const override { width = height = 0; }
  unsigned DrawFramebuffer() const override { return 0; }
  HRESULT SwapBuffers(const Int4*) override { return S_OK; }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& context) override;

 private:
  explicit GlHeadlessSurface(std::unique_ptr<HeadlessGlContext> context) : context_(std::move(context)) {}
  std::unique_ptr<HeadlessGlContext> context_;
};
