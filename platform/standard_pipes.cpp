/*
 * Checks that standard input and output are both FIFOs, and moves raw bytes through them.
 */
#include "platform/standard_pipes.h"

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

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
    // Only a read interrupted by a signal is repeated; zero, the end of input, goes back to the
    // caller like any count.
    if (count >= 0 || errno != EINTR) return static_cast<long>(count);
  }
}

HRESULT WriteStandardOutput(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }
