/*
 * Closes owned descriptors and writes whole buffers, reporting failures as HRESULTs.
 */
#include "platform/file_descriptor.h"

#include <cerrno>
#include <unistd.h>

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

HRESULT FileDescriptor::Close() {
  const int result = ::close(fd_);
  // Cleared even after a failed close, so the destructor cannot close a number since reused.
  fd_ = -1;
  return result == 0 ? S_OK : HResultFromErrno();
}

HRESULT WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return HResultFromErrno();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return S_OK;
}
