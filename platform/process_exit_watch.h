#pragma once
// Tells the UI thread when another process ends, through a process descriptor (pidfd) that also
// keeps the process id from being reused while it is held.
#include <sys/types.h>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

class ProcessExitWatch {
 public:
  // onExit runs once on the UI thread when the process ends; when it has already ended it runs
  // from the event loop as soon as that next runs.
  ProcessExitWatch(pid_t pid, std::function<void()> onExit);
  ~ProcessExitWatch();
  ProcessExitWatch(const ProcessExitWatch&) = delete;
  ProcessExitWatch& operator=(const ProcessExitWatch&) = delete;

 private:
  void Exited();

  std::function<void()> onExit_;
  std::unique_ptr<QObject> context_;  // ends queued calls with the watch
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};
