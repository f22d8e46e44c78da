/*
 * Delivers timer expiries through Qt's event processing and lets a caller run that processing by
 * hand. The notifier watches the timer's descriptor, so an expiry reaches the sink only once the
 * thread that made the timer processes its events.
 */
#include "platform/event_wait.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QSocketNotifier>
#include <cerrno>

#include "pet/base/hresult.h"

WakeTimer::WakeTimer(PetEventSink sink) : sink_(std::move(sink)) {
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) ThrowHResult(HResultFromErrno());
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    // Reading takes the expiry count and clears the descriptor's readiness; left unread, it would
    // keep the notifier firing.
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) == sizeof expirations) sink_(PetEvent::Of(PetEventType::kWakeTimer));
  });
}

WakeTimer::~WakeTimer() {
  // The notifier goes before the descriptor it watches is closed.
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void WakeTimer::Arm(std::int64_t delay100ns) {
  itimerspec due{};
  // 25000000 units become 2 s and 500000000 ns.
  const std::int64_t nanoseconds = delay100ns * 100;
  due.it_value.tv_sec = nanoseconds / 1000000000;
  due.it_value.tv_nsec = nanoseconds % 1000000000;
  if (timerfd_settime(fd_, 0, &due, nullptr) != 0) ThrowHResult(HResultFromErrno());
}

void WakeTimer::Cancel() {
  // An all-zero time disarms the timer.
  itimerspec due{};
  if (timerfd_settime(fd_, 0, &due, nullptr) != 0) ThrowHResult(HResultFromErrno());
}

void DrainEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void WaitForEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WaitForEventsAtMost(int milliseconds) {
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.start(milliseconds);
  WaitForEvents();
}
