#pragma once
// The library file on disk: reading its exact bytes, the lock that serialises saves between
// processes, and the crash-safe write of a new version.
#include <filesystem>
#include <optional>

#include <QByteArray>

// The whole file; nothing when neither it nor its folder exists. Throws SettingsError with the
// system's message for any other failure.
std::optional<QByteArray> ReadLibraryBytes(const std::filesystem::path& file);

// "<file>.lock", held with an exclusive lock from construction to destruction and deleted on
// release. Throws SettingsError with the system's sharing message while another save holds it.
class LibraryLock {
 public:
  explicit LibraryLock(const std::filesystem::path& file);
  ~LibraryLock();
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Deletes "<file>.<32 hex digits>.tmp" files that killed saves left behind. Only call it while holding
// the lock: a save makes its temporary file only under the lock, so no living save owns one then.
void RemoveAbandonedTempFiles(const std::filesystem::path& file);

// A fresh "<file>.<32 hex digits>.tmp" beside the file, deleted on destruction unless it was moved
// into place.
class LibraryTempFile {
 public:
  explicit LibraryTempFile(const std::filesystem::path& file);
  ~LibraryTempFile();
  LibraryTempFile(const LibraryTempFile&) = delete;
  LibraryTempFile& operator=(const LibraryTempFile&) = delete;

  // Writes and flushes the bytes to the disk. Throws SettingsError.
  void Write(const QByteArray& bytes);
  // Replaces `file` (when `replace`) or moves to it (failing when it exists meanwhile), durably.
  void MoveTo(const std::filesystem::path& file, bool replace);

 private:
  std::filesystem::path path_;
};
