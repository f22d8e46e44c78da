#pragma once
// A second GL context in the share group of a surface's context, to be made current on a thread of
// its own: program objects it links and textures it samples are those of the surface's context.
#include "pet/base/hresult.h"

class GlSharedContext {
 public:
  virtual ~GlSharedContext() = default;

  // Makes the context current on the calling thread, the first call making the context itself;
  // one thread only, while the surface lives.
  virtual HRESULT MakeCurrent() = 0;
  // Releases the context from the calling thread, the one it is current on, and destroys it there,
  // so that what the driver keeps for it goes at once; the object is then only deleted, on the
  // thread that made it.
  virtual void Close() = 0;
};
