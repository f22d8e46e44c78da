/*
 * Places per-user files in a runtime directory: a lock file that one process at a time can hold,
 * and sockets for posted messages. PostToSocket sends one frame; the listener's server collects
 * its bytes, and the constructor's lambda decodes them for the receiver.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pet/base/hresult.h"
#include "platform/control_client.h"
#include "platform/control_listener.h"

namespace {

constexpr std::chrono::milliseconds kPostTimeout(1000);

}  // namespace

std::filesystem::path RuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative value falls through to the folder in /tmp.
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  const std::filesystem::path fallback = "/tmp/Purrkey-" + std::to_string(getuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) ThrowHResult(HResultFromErrno());
  struct stat status {};
  // The folder may have existed already, so it is checked even after EEXIST; lstat does not follow
  // a symbolic link, which therefore fails the directory test.
  if (lstat(fallback.c_str(), &status) != 0) ThrowHResult(HResultFromErrno());
  // Mode 0700 & 077 is 0 and passes; 0750 leaves 050 and is refused.
  if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() || (status.st_mode & 077) != 0)
    ThrowHResult(HResultFromErrno(EACCES));
  return fallback;
}

std::filesystem::path SessionObjectPath(const std::string& name) { return RuntimeDirectory() / name; }

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& name) {
  const std::filesystem::path path = SessionObjectPath(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) ThrowHResult(HResultFromErrno());
  // The kernel drops the lock when the process ends, even by a crash, so a leftover file blocks
  // nobody.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close may change errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    ThrowHResult(HResultFromErrno(error));
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() { close(fd_); }

bool PostToSocket(const std::filesystem::path& socketPath, const PostedMessage& message) {
  return PostControlFrame(socketPath, message, kPostTimeout);
}

PostedMessageListener::PostedMessageListener(std::filesystem::path socketPath, Receiver receiver)
    : server_(std::move(socketPath), ControlFraming(),
              [receiver = std::move(receiver)](const LocalRequest& request) -> std::optional<std::vector<std::uint8_t>> {
                // A frame that does not decode is dropped, and the sender gets no reply either
                // way.
                if (const std::optional<PostedMessage> message = DecodeControlFrame(request.bytes)) receiver(*message);
                return std::nullopt;
              }) {}
