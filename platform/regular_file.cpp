/*
 * Opens the path, checks type and size on the descriptor, then reads to the end of the file into a
 * buffer that may grow to one byte over the limit. `bytes` is assigned only on success, so a
 * failure leaves the caller's string as it was.
 */
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

HRESULT ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return HResultFromErrno();
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return HResultFromErrno();
  if (!S_ISREG(status.st_mode) || static_cast<std::uintmax_t>(status.st_size) > maxBytes) return E_INVALIDARG;
  // One byte more than allowed, so that a file that grew since the check is noticed.
  std::string content(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::read(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return HResultFromErrno();
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    if (done > maxBytes) return E_INVALIDARG;
    // A full buffer may mean more data, so it grows: with a limit of 100 and a file first seen at
    // 40 bytes, 41 becomes 82, then 101.
    if (done == content.size()) content.resize(std::min(content.size() * 2, maxBytes + 1));
  }
  content.resize(done);
  bytes = std::move(content);
  return S_OK;
}
