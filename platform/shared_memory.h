#pragma once
// Named POSIX shared-memory objects ("/name" under /dev/shm), written or mapped by this process.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "pet/base/hresult.h"

// An existing object written through its descriptor rather than a view: whoever else can open it
// may shrink it at any time, and a view's pages past the new end would fault when touched.
class SharedMemoryBlock {
 public:
  // Opens an existing object read-write and takes the first of `sizes` (largest first) that the
  // object is large enough to hold as its size. The object must be a regular object of this user
  // that no one else may open. E_INVALIDARG when no size fits.
  static HRESULT OpenExisting(const std::string& name, std::span<const std::size_t> sizes,
                              std::unique_ptr<SharedMemoryBlock>& block);

  ~SharedMemoryBlock();
  SharedMemoryBlock(const SharedMemoryBlock&) = delete;
  SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;

  std::size_t size() const { return size_; }

  // Writes `bytes` at the start of the object. E_INVALIDARG when they exceed size() or the object
  // is now smaller than they are.
  HRESULT Write(std::span<const std::uint8_t> bytes);

 private:
  SharedMemoryBlock(int fd, std::size_t size) : fd_(fd), size_(size) {}

  int fd_;
  std::size_t size_;
};

class SharedMemoryMapping {
 public:
  // Creates a new object (never an existing one), mode 0600, of `size` bytes, and maps all of it
  // read-only. The object is removed again when the mapping is destroyed.
  static HRESULT CreateReadOnly(const std::string& name, std::size_t size, std::unique_ptr<SharedMemoryMapping>& mapping);

  ~SharedMemoryMapping();
  SharedMemoryMapping(const SharedMemoryMapping&) = delete;
  SharedMemoryMapping& operator=(const SharedMemoryMapping&) = delete;

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  SharedMemoryMapping(std::uint8_t* data, std::size_t size, std::string ownedName)
      : data_(data), size_(size), ownedName_(std::move(ownedName)) {}

  std::uint8_t* data_;
  std::size_t size_;
  std::string ownedName_;  // unlinked on destruction when not empty
};
