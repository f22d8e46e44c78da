/*
 * Makes a texture-backed framebuffer on a headless GL context to draw into in place of a window;
 * the caller's surface is assigned only after each check has passed.
 */
#include "tools/input-measure/offscreen_window_surface.h"

#include <epoxy/gl.h>

HRESULT OffscreenWindowSurface::Create(int width, int height, std::unique_ptr<GlSurface>& surface) {
  std::unique_ptr<HeadlessGlContext> context;
  HRESULT hr = HeadlessGlContext::Create(context);
  if (Failed(hr)) return hr;
  std::unique_ptr<OffscreenWindowSurface> made(new OffscreenWindowSurface(std::move(context), width, height));
  made->texture_ = NewTexture();
  glBindTexture(GL_TEXTURE_2D, made->texture_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  made->framebuffer_ = NewFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->texture_.id(), 0);
  // Read while the framebuffer is still bound, because the check examines the current binding;
  // returning on it waits until both bindings are reset.
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  hr = TakeGlError();
  if (Failed(hr)) return hr;
  if (!complete) return E_FAIL;
  surface = std::move(made);
  return S_OK;
}
