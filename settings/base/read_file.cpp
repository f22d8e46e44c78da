/*
 * Reads a file to its end in chunks and keeps "not there" apart from "cannot be read".
 */
#include "settings/base/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_descriptor.h"
#include "settings/library/settings_error.h"

std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // ENOTDIR means that a part of the path is a file and not a folder, so the file cannot exist
    // either.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowIfSystemFailed(HResultFromErrno());
  }
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    // A signal interrupted the read before any data came; trying again loses nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIfSystemFailed(HResultFromErrno());
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}
