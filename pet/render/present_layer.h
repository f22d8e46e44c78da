#pragma once
// Something drawn over the frame each time it is presented (the floating key labels), into the
// surface's framebuffer, which is bound with a viewport of the drawable's size.
#include "pet/base/float4.h"
#include "pet/base/hresult.h"
#include "pet/skins/key_ink_colors.h"

class PresentLayer {
 public:
  virtual ~PresentLayer() = default;
  virtual HRESULT DrawOverFrame(int width, int height) = 0;
  // Fixes what the next DrawOverFrame draws and returns the window pixels it covers (left, top,
  // right, bottom; top-left origin), empty when it draws nothing, so a present can show just them.
  virtual Int4 PrepareOverFrame() = 0;
  // A skin is being applied with these key-ink colours. A failure keeps the previous skin, so the
  // layer must keep its old colours then.
  virtual HRESULT Recolour(const KeyInkColors& colours) = 0;
};
