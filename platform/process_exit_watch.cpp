/*
 * A pidfd turns readable when its process ends, so a notifier on it brings the exit into the event
 * loop; a failed open queues the same call with a zero timer, and both paths meet in Exited.
 */
#include "platform/process_exit_watch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <utility>

ProcessExitWatch::ProcessExitWatch(pid_t pid, std::function<void()> onExit)
    : onExit_(std::move(onExit)), context_(std::make_unique<QObject>()) {
  fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd_ < 0) {
    // No such process (or no way to watch it): it counts as ended.
    QTimer::singleShot(0, context_.get(), [this] { Exited(); });
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Exited(); });
}

ProcessExitWatch::~ProcessExitWatch() {
  // The notifier must go before the descriptor it watches is closed.
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void ProcessExitWatch::Exited() {
  if (notifier_) notifier_->setEnabled(false);
  // Emptying onExit_ before calling it keeps a later activation from running it twice.
  if (onExit_) std::exchange(onExit_, nullptr)();
}
