#pragma once
// An OpenGL 3.3 core context without any display: EGL on Mesa's surfaceless platform.
// The off-screen modes, the preview service and the GL tests render through it.
#include <memory>

#include "pet/base/hresult.h"

class HeadlessGlContext {
 public:
  // Creates the context and makes it current on the calling thread.
  static HRESULT Create(std::unique_ptr<HeadlessGlContext>& context);
  // A context sharing this one's objects, not made current anywhere.
  HRESULT CreateShared(std::unique_ptr<HeadlessGlContext>& context);
  ~HeadlessGlContext();
  HeadlessGlContext(const HeadlessGlContext&) = delete;
  HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

  HRESULT MakeCurrent();
  // Releases the context from the calling thread.
  void DoneCurrent();

 private:
  HeadlessGlContext() = default;
  static HRESULT Create(HeadlessGlContext* share, std::unique_ptr<HeadlessGlContext>& context);
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
};

// A thread has one current context across GLX and EGL. While one lives, the pet window's context
// is released so a headless one can be made current, and the headless one is released when it
// ends, so the window's next frame can take the thread again.
class HeadlessContextScope {
 public:
  HeadlessContextScope();
  ~HeadlessContextScope();
  HeadlessContextScope(const HeadlessContextScope&) = delete;
  HeadlessContextScope& operator=(const HeadlessContextScope&) = delete;
};
