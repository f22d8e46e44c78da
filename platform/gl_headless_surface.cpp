#include "platform/gl_headless_surface.h"

HRESULT GlHeadlessSurface::Create(std::unique_ptr<GlSurface>& surface) {
  std::unique_ptr<HeadlessGlContext> context;
  HRESULT hr = HeadlessGlContext::Create(context);
  if (Failed(hr)) return hr;
  surface.reset(new GlHeadlessSurface(std::move(context)));
  return S_OK;
}

namespace {

class HeadlessSharedContext : public GlSharedContext {
 public:
  explicit HeadlessSharedContext(std::unique_ptr<HeadlessGlContext> context) : context_(std::move(context)) {}
  HRESULT MakeCurrent() override { return context_ != nullptr ? context_->MakeCurrent() : E_FAIL; }
  void Close() override {
    context_->DoneCurrent();
    context_.reset();
  }

 private:
  std::unique_ptr<HeadlessGlContext> context_;
};

}  // namespace

HRESULT GlHeadlessSurface::CreateSharedContext(std::unique_ptr<GlSharedContext>& context) {
  std::unique_ptr<HeadlessGlContext> shared;
  HRESULT hr = context_->CreateShared(shared);
  if (Failed(hr)) return hr;
  context = std::make_unique<HeadlessSharedContext>(std::move(shared));
  return S_OK;
}
