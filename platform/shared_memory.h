#pragma once
// Named POSIX shared-memory objects ("/name" under /dev/shm), mapped into this process.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "pet/base/hresult.h"

class SharedMemoryMapping {
 public:
  // Opens an existing object read-write and maps the first of `sizes` (largest first) that the
  // object is large enough to hold. The object must be a regular object of this user that no one
  // else may open. The descriptor is closed once the view exists. E_INVALIDARG when no size fits.
  static HRESULT OpenExisting(const std::string& name, std::span<const std::size_t> sizes,
                              std::unique_ptr<SharedMemoryMapping>& mapping);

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
