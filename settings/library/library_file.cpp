/*
 * Gives a save its file operations: read the current bytes, take a lock beside the file, clear
 * leftovers, write a temporary file and move it into place. The lock and the temporary file are
 * tied to object lifetimes, so an exception on the way releases the one and deletes the other.
 * System failures that are reported surface as SettingsError.
 */
#include "settings/library/library_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QUuid>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "settings/library/settings_error.h"

namespace {

[[noreturn]] void ThrowErrno(int err) { throw SettingsError(SystemErrorMessage(HResultFromErrno(err))); }

// Device and inode must both match; if the name is gone, stat fails and the files count as
// different.
bool SameFile(int fd, const std::filesystem::path& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

std::optional<QByteArray> ReadLibraryBytes(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // ENOTDIR means that a part of the path is not a folder, which also counts as no library.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowErrno(errno);
  }
  QByteArray bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t count = ::read(fd.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) ThrowErrno(errno);
    if (count == 0) return bytes;
    bytes.append(chunk, count);
  }
}

LibraryLock::LibraryLock(const std::filesystem::path& file) : path_(file.string() + ".lock") {
  // A lock file deleted by the holder that releases it may still be open here; only a lock on the
  // file that the name names now counts.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) ThrowErrno(errno);
    // Does not wait: a second save fails at once while the first holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Saved first because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      ThrowErrno(err);
    }
    if (SameFile(fd, path_)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  ThrowErrno(EAGAIN);
}

// Deletes the name while the lock is still held. Closing first would let another process lock this
// file and then lose its name.
LibraryLock::~LibraryLock() {
  ::unlink(path_.c_str());
  ::close(fd_);
}

void RemoveAbandonedTempFiles(const std::filesystem::path& file) {
  constexpr std::size_t kHexDigits = 32;
  const std::string prefix = file.filename().string() + ".";
  std::error_code error;
  // With the error code, a folder that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    // For "SkinLibrary.json" the prefix has 17 characters, so only names of 17 + 32 + 4 = 53 pass.
    if (name.size() != prefix.size() + kHexDigits + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    const std::string digits = name.substr(prefix.size(), kHexDigits);
    if (digits.find_first_not_of("0123456789abcdef") == std::string::npos) ::unlink(entry.path().c_str());
  }
}

LibraryTempFile::LibraryTempFile(const std::filesystem::path& file)
    : path_(file.string() + "." + QUuid::createUuid().toString(QUuid::Id128).toStdString() + ".tmp") {}

LibraryTempFile::~LibraryTempFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

void LibraryTempFile::Write(const QByteArray& bytes) {
  ThrowIfSystemFailed(WriteFileDurably(path_, std::string_view(bytes.constData(), bytes.size())));
}

void LibraryTempFile::MoveTo(const std::filesystem::path& file, bool replace) {
  ThrowIfSystemFailed(replace ? ReplaceFileDurably(path_, file) : MoveFileDurably(path_, file));
  // An empty path tells the destructor there is nothing to delete; if the move throws, the path
  // stays and the file is removed.
  path_.clear();
}
