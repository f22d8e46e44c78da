#include "platform/standard_pipes.h"

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPipe(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace

bool StandardStreamsArePipes() { return IsPipe(STDIN_FILENO) && IsPipe(STDOUT_FILENO); }

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

long ReadStandardInput(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer, capacity);
    if (count >= 0 || errno != EINTR) return static_cast<long>(count);
  }
}

HRESULT WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return HResultFromErrno();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return S_OK;
}
