#pragma once
// A second GL context in the share group of a surface's context, to be made current on a thread of
// its own: program objects it links and textures it samples are those of the surface's context.
#include "pet/base/hresult.h"

class GlSharedContext {
 public:
  virtual ~GlSharedContext() = default;

  // Makes the context current on the calling thread; at most one thread at a time.
  virtual HRESULT MakeCurrent() = 0;
  // Releases it from the calling thread, which must be the one it is current on.
  virtual void DoneCurrent() = 0;
};
