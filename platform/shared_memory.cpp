/*
 * Opens existing shared-memory objects for writing and creates new ones for reading. The writer
 * keeps a descriptor and copies with pwrite; the creator keeps only a view and the name, since a
 * mapping outlives the descriptor it was made from. Both factories set their output pointer only
 * on success.
 */
#include "platform/shared_memory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

namespace {

// Anything else could be a file another user placed to receive our frames.
bool IsPrivateObjectOfThisUser(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

HRESULT Map(int fd, std::size_t size, int protection, std::uint8_t*& data) {
  void* view = ::mmap(nullptr, size, protection, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return HResultFromErrno();
  data = static_cast<std::uint8_t*>(view);
  return S_OK;
}

}  // namespace

HRESULT SharedMemoryBlock::OpenExisting(const std::string& name, std::span<const std::size_t> sizes,
                                        std::unique_ptr<SharedMemoryBlock>& block) {
  FileDescriptor fd(::shm_open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0));
  if (fd.get() < 0) return HResultFromErrno();
  struct stat status {};
  // The checks run on the open descriptor, so the object examined is the one written later, even
  // if the name is reused.
  if (::fstat(fd.get(), &status) != 0) return HResultFromErrno();
  if (!IsPrivateObjectOfThisUser(status)) return HResultFromErrno(EACCES);
  // With sizes {4096, 1024} and an object of 2000 bytes, 4096 is skipped and 1024 becomes the
  // block's size.
  for (const std::size_t size : sizes) {
    if (size == 0 || static_cast<std::uintmax_t>(status.st_size) < size) continue;
    block.reset(new SharedMemoryBlock(fd.Release(), size));
    return S_OK;
  }
  return E_INVALIDARG;
}

SharedMemoryBlock::~SharedMemoryBlock() { ::close(fd_); }

HRESULT SharedMemoryBlock::Write(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > size_) return E_INVALIDARG;
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return HResultFromErrno();
  if (static_cast<std::uintmax_t>(status.st_size) < bytes.size()) return E_INVALIDARG;
  // Should the object shrink after the check, the write extends it again instead of faulting.
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pwrite may take fewer bytes than asked, so both the source and the file offset advance by
    // done.
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return HResultFromErrno();
    }
    done += static_cast<std::size_t>(n);
  }
  return S_OK;
}

HRESULT SharedMemoryMapping::CreateReadOnly(const std::string& name, std::size_t size,
                                            std::unique_ptr<SharedMemoryMapping>& mapping) {
  if (size == 0) return E_INVALIDARG;
  FileDescriptor fd(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return HResultFromErrno();
  std::uint8_t* data = nullptr;
  // A new object has length zero and must be given its size before the view is read, or touching
  // its pages would fault.
  HRESULT hr = ::ftruncate(fd.get(), static_cast<off_t>(size)) == 0 ? S_OK : HResultFromErrno();
  if (Succeeded(hr)) hr = Map(fd.get(), size, PROT_READ, data);
  // O_EXCL guarantees that this call created the name, so removing it cannot take away someone
  // else's object.
  if (Failed(hr)) {
    ::shm_unlink(name.c_str());
    return hr;
  }
  mapping.reset(new SharedMemoryMapping(data, size, name));
  return S_OK;
}

SharedMemoryMapping::~SharedMemoryMapping() {
  ::munmap(data_, size_);
  if (!ownedName_.empty()) ::shm_unlink(ownedName_.c_str());
}
