#pragma once
// The floating key labels drawn over every presented frame: up to five glyph quads from the
// key-ink atlas, posed by their curves at the moment of presenting.
#include <functional>
#include <optional>

#include "pet/base/hresult.h"
#include "pet/behaviour/key_ink_labels.h"
#include "pet/render/gl_objects.h"
#include "pet/render/logic/key_ink_atlas.h"
#include "pet/render/present_layer.h"

class KeyInkLayer : public PresentLayer {
 public:
  using Clock = std::function<double()>;
  // Decodes resource 207 when the first label is drawn.
  using AtlasSource = std::function<HRESULT(KeyInkAtlasPixels&)>;

  KeyInkLayer(Clock clock, AtlasSource atlasSource, const KeyInkColors& colours);
  ~KeyInkLayer() override;

  // Labels for the queued keys, made now; the layout is asked for only when keys are queued.
  // Returns how many labels were made.
  int Flush(KeyInkQueue& queue, const std::function<const KeyboardLayout&()>& layout, const Frame& frame);
  // Removes every label and restarts the label counter.
  void Clear() { labels_.Clear(); }
  // A present is needed to move the labels on, or to take the last one off the screen.
  bool NeedsPresent() const;
  const KeyInkLabels& labels() const { return labels_; }

  // GL context current, the target framebuffer bound.
  HRESULT DrawOverFrame(int width, int height) override;
  // Draws `labels` as they stand at `now` with this layer's atlas and colours (DrawOverFrame draws
  // the layer's own); same preconditions.
  HRESULT DrawLabels(const KeyInkLabels& labels, double now, int width, int height);
  Int4 PrepareOverFrame() override;
  HRESULT Recolour(const KeyInkColors& colours) override;

 private:
  HRESULT BuildAtlas(const KeyInkColors& colours);
  HRESULT BuildProgram();

  Clock clock_;
  AtlasSource atlasSource_;
  KeyInkColors colours_;
  KeyInkLabels labels_;
  bool drewLabels_ = false;
  std::optional<double> preparedTime_;  // the labels' moment for the next draw
  KeyInkAtlasPixels atlasPixels_;
  GlObject atlas_;
  GlObject program_;
  GlObject vertexArray_;
};
