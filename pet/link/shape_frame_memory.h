#pragma once
// The preview service's side of the shape editor's shared frame: the block the settings program
// created, opened by its mapping name, into which whole frames are read back.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pet/base/hresult.h"

class PetRenderer;
class SharedMemoryBlock;

// "Local\Purrkey-shape-" followed by 32 lower-case hexadecimal digits becomes the shared-memory
// object "/Purrkey-shape-" and the same digits. Any other text names no block of ours.
std::optional<std::string> SharedMemoryObjectName(std::string_view mappingName);

class ShapeFrameMemory {
 public:
  static constexpr int kLargeSide = 1280;
  static constexpr int kSmallSide = 640;

  // Takes 1280 x 1280 x 4 bytes of the named block, else 640 x 640 x 4; null when the name is not
  // one of ours, the block cannot be opened or neither size fits.
  static std::unique_ptr<ShapeFrameMemory> Open(std::string_view mappingName);

  ~ShapeFrameMemory();
  ShapeFrameMemory(const ShapeFrameMemory&) = delete;
  ShapeFrameMemory& operator=(const ShapeFrameMemory&) = delete;

  // The largest frame side the mapped view holds.
  int largestSide() const { return largestSide_; }

  // The renderer's last frame into the start of the block: rows top first, no padding, B, G, R, A
  // premultiplied. Fails when the frame does not fit the block (or no longer does: someone shrank it).
  HRESULT WriteFrame(PetRenderer& renderer);

 private:
  ShapeFrameMemory(std::unique_ptr<SharedMemoryBlock> block, int largestSide);

  std::unique_ptr<SharedMemoryBlock> block_;
  int largestSide_;
  std::vector<std::uint8_t> frame_;
};
