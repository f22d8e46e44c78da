#include "platform/gl_headless_surface.h"

HRESULT GlHeadlessSurface::Create(std::unique_ptr<GlSurface>& surface) {
  std::unique_ptr<HeadlessGlContext> context;
  HRESULT hr = HeadlessGlContext::Create(context);
  if (Failed(hr)) return hr;
  surface.reset(new GlHeadlessSurface(std::move(context)));
  return S_OK;
}
