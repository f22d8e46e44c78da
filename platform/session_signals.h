#pragma once
// SIGTERM and SIGINT (logout, kill, Ctrl+C) reach the UI thread as a close request.
#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals {
 public:
  // Installs the handlers; onTerminate runs on the UI thread once per signal received.
  // Throws HResultError when the wake-up pipe cannot be created.
  explicit TerminationSignals(std::function<void()> onTerminate);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void()> onTerminate_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};
