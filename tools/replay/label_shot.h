#pragma once
// A frame as the window shows it: the rendered picture with the floating key labels drawn over
// it by the pet's own label pass.
#include <string>

#include "pet/render/key_ink_layer.h"

class PetRenderer;

class LabelShot {
 public:
  LabelShot();
  // The renderer's last frame with `labels` as they stand at `now`, as a PNG file (straight alpha).
  HRESULT Save(PetRenderer& renderer, const KeyInkLabels& labels, double now, const std::string& path);
  HRESULT Recolour(const KeyInkColors& colours) { return layer_.Recolour(colours); }

 private:
  KeyInkLayer layer_;
};
