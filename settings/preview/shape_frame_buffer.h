#pragma once
// The shape editor's live frames: a block of shared memory this program creates and the preview
// service renders into. Frames are square, rows top first without padding, each pixel B, G, R, A
// premultiplied, and complete once the service has answered the request that made them.
#include <cstddef>
#include <memory>

#include <QImage>
#include <QString>

class ShapeFrameBuffer {
 public:
  static constexpr int kMaxSide = 1280;
  static constexpr std::size_t kCapacity = std::size_t{kMaxSide} * kMaxSide * 4;  // 6,553,600

  // Creates a new object "/Purrkey-shape-" + 32 hex digits (never an existing one, mode 0600) and
  // maps it read-only. Throws SettingsError with the system's message.
  ShapeFrameBuffer();
  ~ShapeFrameBuffer();
  ShapeFrameBuffer(const ShapeFrameBuffer&) = delete;
  ShapeFrameBuffer& operator=(const ShapeFrameBuffer&) = delete;

  // "Local\Purrkey-shape-" + the digits, as the service's command line names it.
  QString mappingName() const;
  // Removes the name once the service has opened the block; the memory stays mapped on both sides,
  // so nothing is left behind however either program ends.
  void ReleaseName();

  // The first side × side frame of the block. Sides outside 1..1280 throw std::out_of_range. The
  // image returned for side 384 and the one for every other side are kept and overwritten by the
  // next read of a side of the same kind.
  const QImage& Read(int side);

  // Shared-memory objects of earlier runs whose program ended without removing them (killed before
  // the service had opened the block): removed when they carry this program's mark and no living
  // process holds them.
  static void RemoveAbandoned();

 private:
  QString digits_;
  int fd_ = -1;
  const unsigned char* view_ = nullptr;
  bool named_ = true;
  QImage dragFrame_;  // side 384, the size used while a slider is dragged
  QImage frame_;
};
