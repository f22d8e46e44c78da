#pragma once
// A headless context with an off-screen drawable of the window's size, so that presenting does
// what it does for the pet window: the frame is copied into the drawable and the key-ink labels
// are drawn over it. Nothing is shown.
#include <memory>

#include "pet/render/gl_objects.h"
#include "platform/gl_surface.h"
#include "platform/headless_gl_context.h"

class OffscreenWindowSurface : public GlSurface {
 public:
  static HRESULT Create(int width, int height, std::unique_ptr<GlSurface>& surface);

  HRESULT MakeCurrent() override { return context_->MakeCurrent(); }
  bool CompositionMode() const override { return true; }
  bool HasDrawable() const override { return true; }
  void DrawableSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }
  unsigned DrawFramebuffer() const override { return framebuffer_.id(); }
  // The present's work is queued; waiting for it is the caller's choice.
  HRESULT SwapBuffers(const Int4*) override { return S_OK; }

 private:
  OffscreenWindowSurface(std::unique_ptr<HeadlessGlContext> context, int width, int height)
      : context_(std::move(context)), width_(width), height_(height) {}

  std::unique_ptr<HeadlessGlContext> context_;  // declared first: the objects below go before it
  int width_;
  int height_;
  GlObject texture_;
  GlObject framebuffer_;
};
