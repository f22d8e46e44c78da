#pragma once
// The shape editor's live cat: at most one render in flight; changes made meanwhile only bump a
// generation and the loop renders again with the newest values, so a fast drag never queues more
// than one extra request. While a slider is dragged frames are small and fast, and a full-size
// frame follows once the values have rested for a moment.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "pet/skins/shape.h"

#include "settings/preview/skin_catalog.h"

class ShapePreviewLoop : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFastSide = 384;
  static constexpr int kRefineDelayMs = 120;

  struct Target {
    int index = 0;   // the skin's listing index
    int camera = 1;
    Shape shape{};
    int side = 640;  // the full-size request
    QString skinId;  // a render for another skin is no longer wanted
  };
  // What should be on screen now; nothing when the editor shows no skin.
  using TargetSource = std::function<std::optional<Target>()>;

  explicit ShapePreviewLoop(TargetSource source, QObject* parent = nullptr);

  // Renders from `catalogue` from now on (a different one closes the old attachment first).
  void Attach(SkinCatalog* catalogue);
  void Close();
  bool attached() const { return catalogue_ != nullptr; }
  // The values changed; `fast` while a slider is being dragged.
  void Queue(bool fast);
  // The slider was let go: the values rest from now on, so the full-size frame need not wait.
  void DragEnded();
  // A full-size frame is waiting for the values to rest.
  bool refinePending() const { return refine_.isActive(); }
  int lastFullSide() const { return lastFullSide_; }
  int lastRequestSide() const { return lastRequestSide_; }

 signals:
  void FrameShown(const QImage& image);
  void Failed(const QString& message);

 private:
  void Render();

  TargetSource source_;
  QPointer<SkinCatalog> catalogue_;
  QTimer refine_;
  quint64 attachment_ = 0;  // bumped on every attach and close: late replies of an old one are ignored
  quint64 generation_ = 0;
  bool inFlight_ = false;
  bool fast_ = false;
  int lastFullSide_ = 0;
  int lastRequestSide_ = 0;
};
