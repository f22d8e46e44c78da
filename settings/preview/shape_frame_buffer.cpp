#include "settings/preview/shape_frame_buffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QUuid>

#include "settings/library/settings_error.h"

namespace {

constexpr int kDragSide = 384;
constexpr char kObjectPrefix[] = "/Purrkey-shape-";
// Written at the start of a new block. The service overwrites it with the first frame, and by then
// the name is gone, so a named block that still carries it was never used and can be recognised.
constexpr char kUnusedMark[] = "Purrkey.Settings shape frame, not yet opened";

[[noreturn]] void ThrowErrno(int err) { throw SettingsError(SystemErrorMessage(HResultFromErrno(err))); }

std::string ObjectName(const QString& digits) { return kObjectPrefix + digits.toStdString(); }

bool IsOwnPrivateBlock(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & 077) == 0 && static_cast<std::size_t>(status.st_size) == ShapeFrameBuffer::kCapacity;
}

bool CarriesUnusedMark(int fd) {
  char start[sizeof kUnusedMark] = {};
  return ::pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
         std::memcmp(start, kUnusedMark, sizeof start) == 0;
}

}  // namespace

ShapeFrameBuffer::ShapeFrameBuffer() : digits_(QUuid::createUuid().toString(QUuid::Id128)) {
  const std::string name = ObjectName(digits_);
  fd_ = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) ThrowErrno(errno);
  // Held while this program lives: a block nobody holds is one that its creator left behind.
  int err = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd_, kCapacity) == 0 ? 0 : errno;
  if (err == 0 && ::pwrite(fd_, kUnusedMark, sizeof kUnusedMark, 0) != static_cast<ssize_t>(sizeof kUnusedMark))
    err = errno ? errno : EIO;
  void* view = err == 0 ? ::mmap(nullptr, kCapacity, PROT_READ, MAP_SHARED, fd_, 0) : MAP_FAILED;
  if (view == MAP_FAILED) {
    if (err == 0) err = errno;
    ::shm_unlink(name.c_str());
    ::close(fd_);
    ThrowErrno(err);
  }
  view_ = static_cast<const unsigned char*>(view);
}

ShapeFrameBuffer::~ShapeFrameBuffer() {
  ReleaseName();
  ::munmap(const_cast<unsigned char*>(view_), kCapacity);
  ::close(fd_);
}

QString ShapeFrameBuffer::mappingName() const { return QStringLiteral("Local\\Purrkey-shape-") + digits_; }

void ShapeFrameBuffer::ReleaseName() {
  if (named_) ::shm_unlink(ObjectName(digits_).c_str());
  named_ = false;
}

const QImage& ShapeFrameBuffer::Read(int side) {
  if (side < 1 || side > kMaxSide) throw std::out_of_range("side");
  QImage& image = side == kDragSide ? dragFrame_ : frame_;
  if (image.width() != side) image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  // Rows of side × 4 bytes are already 32-bit aligned, so the image is one run of bytes laid out as
  // the block's frame (ARGB32 words are B, G, R, A in memory on this little-endian machine).
  std::memcpy(image.bits(), view_, static_cast<std::size_t>(side) * side * 4);
  return image;
}

void ShapeFrameBuffer::RemoveAbandoned() {
  const QDir shm(QStringLiteral("/dev/shm"));
  for (const QString& entry : shm.entryList({QStringLiteral("Purrkey-shape-*")}, QDir::Files | QDir::System)) {
    const std::string name = "/" + entry.toStdString();
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) continue;
    if (IsOwnPrivateBlock(fd) && CarriesUnusedMark(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::shm_unlink(name.c_str());
    ::close(fd);
  }
}
