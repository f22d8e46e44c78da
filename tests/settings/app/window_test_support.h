#pragma once
// Shared pieces of the settings window tests on the private X server of tests/with-display.sh:
// the application, waiting on its event loop, a unique pet window number, and finding controls.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>

#include "settings/app/theme.h"

inline QApplication& WindowTestApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "settings_window_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit it would outlive the X connection and the objects it refers to.
  static QApplication* application = new QApplication(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral("1.2.3"));
  SetApplicationFont();
  return *application;
}

// Runs the event loop until the condition holds or the time is up; the condition's last value.
// The default time is for a machine loaded by other work; a condition that holds ends it at once.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    usleep(2000);
  }
  return true;
}

inline void PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

// A pet window number no other test of this run or of another run uses at the same time.
inline std::uint64_t UniquePetWindow() {
  static std::atomic<std::uint64_t> next{1};
  return (static_cast<std::uint64_t>(getpid()) << 16) + next++;
}

template <typename T = QWidget>
T* Find(QWidget* root, const QString& objectName) {
  return root->findChild<T*>(objectName);
}

// The stand-in pet program serving a control socket, as a separate process.
class FakePetProcess {
 public:
  FakePetProcess(const std::filesystem::path& socket, std::uint32_t state) {
    process_.start(QStringLiteral(FAKE_PET_PROGRAM), {QString::fromStdString(socket.string()), QString::number(state)});
    process_.waitForReadyRead(10000);
    ready_ = process_.readLine().trimmed() == "ready";
    socket_ = socket;
  }
  ~FakePetProcess() { Kill(); }
  bool ready() const { return ready_; }
  qint64 pid() const { return process_.processId(); }
  // Posts a message to the settings window of that process; true when it was delivered.
  bool Post(qint64 settingsProcess, std::uint32_t message, std::uint64_t wParam) {
    process_.write(QStringLiteral("%1 %2 %3\n").arg(settingsProcess).arg(message).arg(wParam).toUtf8());
    process_.waitForReadyRead(5000);
    return process_.readLine().trimmed() == "posted";
  }
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
    std::filesystem::remove(socket_);
  }

 private:
  QProcess process_;
  std::filesystem::path socket_;
  bool ready_ = false;
};
