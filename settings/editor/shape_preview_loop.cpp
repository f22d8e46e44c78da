/*
 * Queue starts a render unless one is in flight, and the reply decides whether to render again, so
 * the chain runs until the newest generation has been drawn. Two counters guard it: generation_
 * spots newer values, attachment_ discards replies from before a Close.
 */
#include "settings/editor/shape_preview_loop.h"

#include "settings/preview/skin_catalog.h"

ShapePreviewLoop::ShapePreviewLoop(TargetSource source, QObject* parent) : QObject(parent), source_(std::move(source)) {
  refine_.setSingleShot(true);
  refine_.setInterval(kRefineDelayMs);
  connect(&refine_, &QTimer::timeout, this, [this] { Queue(false); });
}

void ShapePreviewLoop::Attach(SkinCatalog* catalogue) {
  if (catalogue == catalogue_ && catalogue != nullptr) return;
  Close();
  catalogue_ = catalogue;
}

void ShapePreviewLoop::Close() {
  refine_.stop();
  catalogue_ = nullptr;
  // Replies still under way carry the old number and are ignored, so inFlight_ can be cleared at
  // once.
  ++attachment_;
  inFlight_ = false;
}

void ShapePreviewLoop::Queue(bool fast) {
  if (!catalogue_) return;
  // Each change restarts the delay: with changes 50 ms apart the 120 ms timer never fires until
  // they stop.
  refine_.stop();
  fast_ = fast && catalogue_->hasFrameBuffer();
  if (fast_) refine_.start();
  ++generation_;
  if (inFlight_) return;
  inFlight_ = true;
  Render();
}

void ShapePreviewLoop::DragEnded() {
  if (refine_.isActive()) Queue(false);
}

void ShapePreviewLoop::Render() {
  const std::optional<Target> target = catalogue_ ? source_() : std::nullopt;
  if (!target) {
    inFlight_ = false;
    return;
  }
  lastFullSide_ = target->side;
  lastRequestSide_ = fast_ ? kFastSide : target->side;
  const quint64 attachment = attachment_;
  const quint64 generation = generation_;
  const QPointer<ShapePreviewLoop> self(this);
  // Tells whether a render is still wanted: same attachment, camera and skin. Changed values do
  // not cancel it, so a drag keeps showing frames.
  const auto current = [self, attachment, camera = target->camera, id = target->skinId] {
    if (!self || self->attachment_ != attachment) return false;
    const std::optional<Target> now = self->source_();
    return now && now->camera == camera && now->skinId == id;
  };
  catalogue_->RenderShapeAsync(
      target->index, target->camera, target->shape, lastRequestSide_, current,
      [self, attachment, generation, current](const QImage& image, const QString& error) {
        if (!self || self->attachment_ != attachment) return;
        if (!error.isEmpty()) {
          self->Close();
          emit self->Failed(error);
          return;
        }
        if (image.isNull() || !current()) {
          // inFlight_ stays true here, so Queue cannot start a second chain.
          self->Render();
          return;
        }
        emit self->FrameShown(image);
        if (generation != self->generation_)
          self->Render();
        else
          self->inFlight_ = false;
      });
}
