/*
 * Turns SIGTERM and SIGINT into calls from the Qt event loop. The handler only writes a byte to a
 * non-blocking pipe, and a notifier on the read end calls onTerminate_ once per byte.
 */
#include "platform/session_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "pet/base/hresult.h"

namespace {

int g_signalPipe = -1;

void OnSignal(int) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(g_signalPipe, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onTerminate) : onTerminate_(std::move(onTerminate)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) ThrowHResult(HResultFromErrno());
  g_signalPipe = pipe_[1];
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char bytes[16];
    ssize_t count;
    while ((count = read(pipe_[0], bytes, sizeof bytes)) > 0)
      for (ssize_t i = 0; i < count; ++i) onTerminate_();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  // Default handling returns before the pipe closes, so a later signal cannot write to a closed or
  // reused descriptor.
  action.sa_handler = SIG_DFL;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  notifier_.reset();
  g_signalPipe = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}
