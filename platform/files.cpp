/*
 * Writes, replaces and moves files so that the result survives a crash. A caller first writes a
 * complete new file, then renames it into place. The content is flushed before the rename, and the
 * target's folder after it.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

namespace {

constexpr std::int32_t kErrorAccessDenied = 5;

HRESULT WriteAndFlush(const std::filesystem::path& file, std::string_view bytes) {
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return HResultFromErrno();
  if (const HRESULT hr = WriteAll(fd.get(), bytes); Failed(hr)) return hr;
  // Closing alone does not force data to the disk, so the flush comes first.
  if (::fsync(fd.get()) != 0) return HResultFromErrno();
  return fd.Close();
}

bool IsReadOnly(const std::filesystem::path& file) {
  struct stat status {};
  // A target that cannot be examined, such as a missing one, counts as not read-only, so the
  // rename goes ahead.
  return ::stat(file.c_str(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Makes the rename itself durable. Once the rename is done the target already is the new file,
// so a failure here cannot be undone or usefully reported as a failed replacement.
void FlushFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, meaning the current folder.
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

HRESULT WriteFileDurably(const std::filesystem::path& file, std::string_view bytes) {
  const HRESULT hr = WriteAndFlush(file, bytes);
  if (Failed(hr)) ::unlink(file.c_str());
  return hr;
}

HRESULT ReplaceFileDurably(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (IsReadOnly(target)) return HResultFromWin32(kErrorAccessDenied);
  if (::rename(source.c_str(), target.c_str()) != 0) return HResultFromErrno();
  FlushFolder(target.parent_path());
  return S_OK;
}

HRESULT MoveFileDurably(const std::filesystem::path& source, const std::filesystem::path& target) {
  // The kernel checks and renames in one step, leaving no gap for another process to create the
  // target.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) return HResultFromErrno();
  FlushFolder(target.parent_path());
  return S_OK;
}
