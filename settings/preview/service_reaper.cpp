#include "settings/preview/service_reaper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include "settings/preview/preview_folder.h"

namespace {

constexpr int kGraceMs = 5000;

// Lives until its process has ended; when the program quits first, it waits out the rest of the
// grace time there.
class ServiceReaper : public QObject {
 public:
  ServiceReaper(QProcess* process, std::unique_ptr<PreviewFolder> folder)
      : QObject(QCoreApplication::instance()), process_(process), folder_(std::move(folder)) {
    process_->setParent(this);
    clock_.start();
    connect(process_, &QProcess::finished, this, &QObject::deleteLater);
    QTimer::singleShot(kGraceMs, this, [this] { process_->kill(); });
  }

  ~ServiceReaper() override {
    if (process_->state() != QProcess::NotRunning &&
        !process_->waitForFinished(std::max<qint64>(0, kGraceMs - clock_.elapsed()))) {
      process_->kill();
      process_->waitForFinished(-1);
    }
    delete process_;
    folder_.reset();
  }

 private:
  QProcess* process_;
  std::unique_ptr<PreviewFolder> folder_;
  QElapsedTimer clock_;
};

}  // namespace

void RetireServiceProcess(QProcess* process, bool kill, std::unique_ptr<PreviewFolder> folder) {
  if (!process) return;
  if (process->state() == QProcess::NotRunning) {
    process->deleteLater();  // possibly inside one of its own signals
    return;  // the folder goes with the handed-over pointer
  }
  if (kill) process->kill();
  else process->closeWriteChannel();
  new ServiceReaper(process, std::move(folder));
}
