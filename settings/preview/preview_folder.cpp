/*
 * Makes a temporary folder and marks it as in use with an exclusive flock on a file inside it. The
 * descriptor stays open from constructor to destructor, and the kernel drops the lock when the
 * process dies, which lets RemoveAbandoned tell a dead owner's folder from a live one's.
 */
#include "settings/preview/preview_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/library/settings_error.h"

namespace {

constexpr char kPrefix[] = "Purrkey-preview-";
constexpr char kMark[] = ".held-by-settings";

QString MarkFile(const QString& folder) { return folder + u'/' + QLatin1String(kMark); }

bool IsOwnFolder(const QString& folder) {
  struct stat status {};
  return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::geteuid();
}

}  // namespace

PreviewFolder::PreviewFolder() {
  QTemporaryDir folder(QDir::tempPath() + u'/' + QLatin1String(kPrefix) + QStringLiteral("XXXXXX"));
  if (!folder.isValid()) throw SettingsError(SystemErrorMessage(HResultFromErrno(EACCES)));
  // The mark only appears under its name once it is held, so no cleaner can take it meanwhile.
  const QByteArray mark = QFile::encodeName(MarkFile(folder.path()));
  const QByteArray unheld = mark + ".new";
  markFd_ = ::open(unheld.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // The lock belongs to the open file, not its name, so it survives the rename. On failure, errno
  // is saved before close can change it, and QTemporaryDir still deletes the folder.
  if (markFd_ < 0 || ::flock(markFd_, LOCK_EX | LOCK_NB) != 0 || ::rename(unheld.constData(), mark.constData()) != 0) {
    const int err = errno;
    if (markFd_ >= 0) ::close(markFd_);
    throw SettingsError(SystemErrorMessage(HResultFromErrno(err)));
  }
  // From here on the destructor, not QTemporaryDir, removes the folder.
  folder.setAutoRemove(false);
  path_ = folder.path();
}

PreviewFolder::~PreviewFolder() {
  QDir(path_).removeRecursively();
  ::close(markFd_);
}

void PreviewFolder::RemoveAbandoned() {
  const QDir temp(QDir::tempPath());
  for (const QString& name : temp.entryList({QLatin1String(kPrefix) + u'*'}, QDir::Dirs | QDir::Hidden)) {
    const QString folder = temp.filePath(name);
    if (!IsOwnFolder(folder)) continue;
    const int fd = ::open(QFile::encodeName(MarkFile(folder)).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Getting the lock proves that no process holds the mark any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) QDir(folder).removeRecursively();
    ::close(fd);
  }
}
