/*
 * Each override passes its arguments on unchanged and returns what the wrapped surface returns, so
 * a subclass can replace one method and still call the base version of it for the real behaviour.
 * The wrapper owns the wrapped surface, which is destroyed with it.
 */
#pragma once
// A surface that hands every call to another one; tests derive from it and change only the
// answers their case is about.
#include <memory>
#include <utility>

#include "platform/gl_surface.h"

class ForwardingSurface : public GlSurface {
 public:
  // The pointer must not be null, as the forwarding methods use it without a check.
  explicit ForwardingSurface(std::unique_ptr<GlSurface> inner) : inner_(std::move(inner)) {}
  HRESULT MakeCurrent() override { return inner_->MakeCurrent(); }
  bool CompositionMode() const override { return inner_->CompositionMode(); }
  bool HasDrawable() const override { return inner_->HasDrawable(); }
  void DrawableSize(int& width, int& height) const override { inner_->DrawableSize(width, height); }
  unsigned DrawFramebuffer() const override { return inner_->DrawFramebuffer(); }
  HRESULT SwapBuffers(const Int4* dirty) override { return inner_->SwapBuffers(dirty); }
  bool CanPresentRegions() const override { return inner_->CanPresentRegions(); }
  bool CanDrawIntoFramebuffer() const override { return inner_->CanDrawIntoFramebuffer(); }
  HRESULT PresentRegions(const Int4* rects, int count) override { return inner_->PresentRegions(rects, count); }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& context) override {
    return inner_->CreateSharedContext(context);
  }
  HRESULT CreateThreadlessSurface(std::unique_ptr<GlSurface>& surface) override {
    return inner_->CreateThreadlessSurface(surface);
  }

 private:
  // Private, so a subclass reaches the wrapped surface through the base methods.
  std::unique_ptr<GlSurface> inner_;
};
