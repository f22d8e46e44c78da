/*
 * Copies rendered frames into a shared memory block that already exists. Open checks the mapping
 * name, turns it into an object name and derives the largest side from the block's size, giving
 * nullptr when a step fails. WriteFrame then moves pixels from the renderer through frame_ into
 * the block.
 */
#include "pet/link/shape_frame_memory.h"

#include <array>
#include <cstddef>

#include "pet/render/pet_renderer.h"
#include "platform/shared_memory.h"

namespace {

constexpr std::string_view kMappingPrefix = "Local\\Purrkey-shape-";
constexpr std::string_view kObjectPrefix = "/Purrkey-shape-";
constexpr std::size_t kGuidDigits = 32;

// Four bytes a pixel: side 640 takes 1,638,400. The cast makes the whole product size_t.
constexpr std::size_t FrameBytes(int side) { return static_cast<std::size_t>(side) * side * 4; }

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<std::string> SharedMemoryObjectName(std::string_view mappingName) {
  if (!mappingName.starts_with(kMappingPrefix)) return std::nullopt;
  const std::string_view digits = mappingName.substr(kMappingPrefix.size());
  // Exactly 32 lowercase hex digits, so no further slash can enter the object name.
  if (digits.size() != kGuidDigits) return std::nullopt;
  for (const char c : digits)
    if (!IsLowerHex(c)) return std::nullopt;
  return std::string(kObjectPrefix) + std::string(digits);
}

std::unique_ptr<ShapeFrameMemory> ShapeFrameMemory::Open(std::string_view mappingName) {
  const std::optional<std::string> objectName = SharedMemoryObjectName(mappingName);
  if (!objectName) return nullptr;
  static constexpr std::array<std::size_t, 2> kSizes = {FrameBytes(kLargeSide), FrameBytes(kSmallSide)};
  std::unique_ptr<SharedMemoryBlock> block;
  if (Failed(SharedMemoryBlock::OpenExisting(*objectName, kSizes, block))) return nullptr;
  // Relies on OpenExisting accepting just the sizes in kSizes: what is not the large one is the
  // small one.
  const int side = block->size() == FrameBytes(kLargeSide) ? kLargeSide : kSmallSide;
  return std::unique_ptr<ShapeFrameMemory>(new ShapeFrameMemory(std::move(block), side));
}

ShapeFrameMemory::ShapeFrameMemory(std::unique_ptr<SharedMemoryBlock> block, int largestSide)
    : block_(std::move(block)), largestSide_(largestSide) {}

ShapeFrameMemory::~ShapeFrameMemory() = default;

HRESULT ShapeFrameMemory::WriteFrame(PetRenderer& renderer) {
  frame_.resize(static_cast<std::size_t>(renderer.width()) * renderer.height() * 4);
  // A smaller frame fits; a larger one is refused before any pixels are read.
  if (frame_.size() > block_->size()) return E_INVALIDARG;
  if (const HRESULT hr = renderer.ReadBackBuffer(frame_.data(), frame_.size()); Failed(hr)) return hr;
  return block_->Write(frame_);
}
