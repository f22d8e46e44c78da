/*
 * Provides rendering without a window. Create hands a new headless context to the surface, which
 * owns it; a context for another thread is created from that one on demand.
 */
#include "platform/gl_headless_surface.h"

HRESULT GlHeadlessSurface::Create(std::unique_ptr<GlSurface>& surface) {
  std::unique_ptr<HeadlessGlContext> context;
  HRESULT hr = HeadlessGlContext::Create(context);
  if (Failed(hr)) return hr;
  surface.reset(new GlHeadlessSurface(std::move(context)));
  return S_OK;
}

namespace {

// The context is made by the thread that uses it, keeping its creation off the renderer's thread.
class HeadlessSharedContext : public GlSharedContext {
 public:
  explicit HeadlessSharedContext(HeadlessGlContext& share) : share_(share) {}
  HRESULT MakeCurrent() override {
    // Later calls reuse the context the first one made.
    if (context_ == nullptr) {
      const HRESULT hr = share_.CreateShared(context_);
      if (Failed(hr)) return hr;
    }
    return context_->MakeCurrent();
  }
  void Close() override {
    // Released before it is destroyed, while still on the thread using it.
    context_->DoneCurrent();
    context_.reset();
  }

 private:
  // Not owned: the surface's context must still exist when MakeCurrent first runs.
  HeadlessGlContext& share_;
  std::unique_ptr<HeadlessGlContext> context_;
};

}  // namespace

HRESULT GlHeadlessSurface::CreateSharedContext(std::unique_ptr<GlSharedContext>& context) {
  context = std::make_unique<HeadlessSharedContext>(*context_);
  return S_OK;
}
