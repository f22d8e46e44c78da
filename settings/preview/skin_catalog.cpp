/*
 * Runs the pet program as a child process and turns its output lines into a skin listing and
 * rendered images. Requests wait in queue_ until Pump moves one to inFlight_ and writes it; the
 * reply travels through OnOutput, OnLine and OnReply to Finish, which delivers the result and
 * pumps again. phase_ decides how an output line is read, and deadline_ covers the listing as well
 * as the reply to a request. If the service is lost after the first listing, Pump starts another
 * for the requests still waiting, and its listing must match the first.
 */
#include "settings/preview/skin_catalog.h"

#include <sys/prctl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include "platform/process_cpu_time.h"
#include "settings/library/settings_error.h"
#include "settings/preview/preview_folder.h"
#include "settings/preview/service_reaper.h"
#include "settings/preview/shape_frame_buffer.h"

namespace {

const QString kServiceClosed = QStringLiteral("皮肤预览进程已关闭。");
const QString kRenderFailed = QStringLiteral("无法渲染该皮肤。");
const QString kCannotOpen = QStringLiteral("无法打开皮肤库。");
constexpr int kMinLargestSide = 640;

QString ShapeField(const Shape& shape) { return QString::fromStdString(FormatShapeText(shape)); }

// The operating system's reason a program cannot be started, as far as it can be told beforehand.
QString StartFailure(const QString& program) {
  const QFileInfo info(program);
  if (!info.exists()) return SystemErrorMessage(HResultFromErrno(ENOENT));
  if (!info.isFile() || !info.isExecutable()) return SystemErrorMessage(HResultFromErrno(EACCES));
  return kCannotOpen;
}

}  // namespace

QString SkinCatalog::DefaultPetProgram() {
  const QDir folder(QCoreApplication::applicationDirPath());
  // From /opt/app/bin/settings this gives /opt/app/bin/Purrkey.
  const QString above = QDir::cleanPath(folder.filePath(QStringLiteral("../Purrkey")));
  return QFileInfo::exists(above) ? above : folder.filePath(QStringLiteral("Purrkey"));
}

SkinCatalog::SkinCatalog(QString petProgram, QObject* parent) : QObject(parent), petProgram_(std::move(petProgram)) {
  PreviewFolder::RemoveAbandoned();
  ShapeFrameBuffer::RemoveAbandoned();
  folder_ = std::make_unique<PreviewFolder>();
  deadline_ = new QTimer(this);
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, &SkinCatalog::OnDeadline);
}

SkinCatalog::~SkinCatalog() { Dispose(); }

QString SkinCatalog::temporaryFolder() const { return folder_ ? folder_->path() : QString(); }

qint64 SkinCatalog::serviceProcessId() const { return process_ ? process_->processId() : 0; }

void SkinCatalog::SetTimeouts(int listingMs, int requestMs) {
  listingTimeoutMs_ = listingMs;
  requestTimeoutMs_ = requestMs;
}

void SkinCatalog::LoadAsync(bool withFrameBuffer) {
  // After a failed first load the phase is kStopped and loaded_ is still false, so loading may be
  // tried again; after a successful one this does nothing.
  if (disposed_ || phase_ != Phase::kStopped || loaded_) return;
  wantFrameBuffer_ = withFrameBuffer;
  StartService();
}

void SkinCatalog::StartService() {
  frameBuffer_.reset();
  QStringList arguments = {QStringLiteral("--skin-previews"), folder_->path()};
  if (wantFrameBuffer_) {
    try {
      frameBuffer_ = std::make_unique<ShapeFrameBuffer>();
      arguments << frameBuffer_->mappingName();
    } catch (const SettingsError&) {
      // Without shared memory the live frames come as PNG files.
    }
  }
  process_ = new QProcess(this);
  process_->setProgram(petProgram_);
  process_->setArguments(arguments);
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The service must not outlive this program, however it ends.
  const pid_t parent = ::getpid();
  process_->setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would ever come; a changed
    // parent id reveals that case.
    if (::getppid() != parent) ::_exit(1);
  });
  connect(process_, &QProcess::readyReadStandardOutput, this, &SkinCatalog::OnOutput);
  // Reads what is left in the pipe first, since the last reply may arrive together with the exit.
  // Handling those lines can itself retire the process, hence the check that follows.
  connect(process_, &QProcess::finished, this, [this] {
    OnOutput();
    if (!process_) return;
    RetireService(false);
    OnServiceEnded(kServiceClosed);
  });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A process that failed to start never emits finished, so this case is handled here; after a
    // crash, finished does the work.
    if (error != QProcess::FailedToStart || !process_) return;
    const QString message = StartFailure(petProgram_);
    RetireService(false);
    OnServiceEnded(message);
  });
  phase_ = Phase::kListing;
  expectedSkins_ = -1;
  listed_.clear();
  listedLines_.clear();
  // Half a line left by the previous process would otherwise be joined to the new header.
  pending_.clear();
  process_->start(QIODevice::ReadWrite);
  ArmDeadline(listingTimeoutMs_);
}

void SkinCatalog::OnOutput() {
  if (!process_) return;
  pending_ += process_->readAllStandardOutput();
  qsizetype end;
  // process_ is tested on each round because a line may make OnLine abandon the service, and the
  // remaining lines then no longer count.
  while (process_ && (end = pending_.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(pending_.constData(), end);
    pending_.remove(0, end + 1);
    OnLine(line);
  }
}

void SkinCatalog::OnLine(const QString& line) {
  if (phase_ == Phase::kListing) OnListingLine(line);
  else if (phase_ == Phase::kBusy) OnReply(line);
  else Abandon(kServiceClosed);  // output nobody asked for: replies would no longer pair with requests
}

// Expects a header with the skin count, one line per skin, then a problems line: a count of 2
// means four lines in all, and a count of 0 goes straight from header to problems. expectedSkins_
// is -1 until the header has been read.
void SkinCatalog::OnListingLine(const QString& line) {
  if (expectedSkins_ < 0) {
    const QStringList fields = line.split(u'\t');
    bool isNumber = false;
    expectedSkins_ = fields[0].toInt(&isNumber);
    if (!isNumber || expectedSkins_ < 0) return Abandon(kCannotOpen);
    userSkinsFolder_ = fields.value(1);
    // value() gives an empty string for a missing field, so a header without the format field
    // simply turns shared memory off.
    useFrameBuffer_ = frameBuffer_ && fields.value(2) == u"bgra1";
    if (useFrameBuffer_) {
      frameBuffer_->ReleaseName();  // the service has opened it
      bool isSide = false;
      const int side = fields.value(3).toInt(&isSide);
      // A side of 2000 becomes 1280, 300 becomes 640, and text that is not a number gives 640.
      largestSide_ = isSide ? std::clamp(side, kMinLargestSide, ShapeFrameBuffer::kMaxSide) : kMinLargestSide;
    } else {
      frameBuffer_.reset();
    }
    return;
  }
  if (listed_.size() < expectedSkins_) {
    const std::optional<CatalogSkin> skin = ParseCatalogSkin(line, static_cast<int>(listed_.size()));
    if (!skin) return Abandon(kCannotOpen);
    listed_.append(*skin);
    listedLines_.append(line);
    return;
  }
  problems_ = line;
  OnListingDone();
}

void SkinCatalog::OnListingDone() {
  deadline_->stop();
  phase_ = Phase::kIdle;
  // Only the first listing fills skins_. A later one, after a restart, is just compared, because
  // queued requests name skins by their index in the first.
  if (!loaded_) {
    loaded_ = true;
    skins_ = listed_;
    skinLines_ = listedLines_;
    emit loaded();
  } else if (listedLines_ != skinLines_) {
    // The skins on disk changed meanwhile: indices would name other skins. Only a reload helps.
    broken_ = true;
    RetireService(false);
    FailAll(kServiceClosed);
    return;
  }
  Pump();
}

void SkinCatalog::OnReply(const QString& line) {
  deadline_->stop();
  // The phase goes idle although inFlight_ is still set; Pump checks both, so nothing is sent
  // until Finish clears the request.
  phase_ = Phase::kIdle;
  if (line != u"ok") return Finish({}, kRenderFailed);
  if (inFlight_->isCurrent && !inFlight_->isCurrent()) return Finish({}, {});
  if (!inFlight_->file.isEmpty()) return DecodeInBackground();
  // Without a block the request was made while an earlier service had it.
  if (!frameBuffer_) return Finish({}, kRenderFailed);
  Finish(frameBuffer_->Read(inFlight_->side), {});
}

// The next request would overwrite the file, so the gate stays closed until it is decoded; the
// decoding itself keeps off this thread.
void SkinCatalog::DecodeInBackground() {
  const quint64 ticket = ++decodeTicket_;
  const QString path = QDir(folder_->path()).filePath(inFlight_->file);
  const QPointer<SkinCatalog> self(this);
  QThreadPool::globalInstance()->start([self, ticket, path] {
    const QImage image = QImageReader(path).read();
    // Posted through the application object because the catalogue may be gone by now. The ticket
    // drops a result whose request is no longer the one being decoded.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, ticket, image] {
          if (self && self->inFlight_ && self->decodeTicket_ == ticket)
            self->Finish(image, image.isNull() ? kRenderFailed : QString());
        },
        Qt::QueuedConnection);
  });
}

void SkinCatalog::Finish(const QImage& image, const QString& error) {
  // inFlight_ must be empty before Pump runs, or Pump would return at once and the queue would
  // stall.
  const std::unique_ptr<Request> request = std::move(inFlight_);
  Deliver(request->done, image, error);
  Pump();
}

void SkinCatalog::OnServiceEnded(const QString& message) {
  deadline_->stop();
  const Phase phase = phase_;
  phase_ = Phase::kStopped;
  frameBuffer_.reset();
  if (!loaded_) {
    FailAll(message);
    emit loadFailed(message);
    return;
  }
  // If the service ends while a PNG is being decoded, the phase is already kIdle, so the request
  // is left for the decoder to deliver.
  if (phase == Phase::kBusy && inFlight_) {
    const std::unique_ptr<Request> request = std::move(inFlight_);
    Deliver(request->done, {}, message);
  }
  // Emptying the queue also keeps the Pump below from starting a failing service over and over.
  if (phase == Phase::kListing) FailAll(message);  // the restart itself failed
  emit serviceLost(message);
  Pump();
}

void SkinCatalog::ArmDeadline(int ms) {
  // Records the processor time at the start of the interval for OnDeadline to compare with.
  cpuAtDeadline_ = process_ ? ProcessCpuTicks(static_cast<pid_t>(process_->processId())) : std::nullopt;
  deadline_->start(ms);
}

// A slow service is not a hung one: the first frame of a shader can take many seconds to compile on
// a busy machine. Only a service that used no processor time over a whole interval counts as hung.
void SkinCatalog::OnDeadline() {
  const std::optional<std::uint64_t> before = cpuAtDeadline_;
  const std::optional<std::uint64_t> now =
      process_ ? ProcessCpuTicks(static_cast<pid_t>(process_->processId())) : std::nullopt;
  // When either reading is unavailable, progress cannot be shown and the service is given up.
  if (before && now && *now > *before) {
    cpuAtDeadline_ = now;
    // start() without an argument repeats the last interval.
    deadline_->start();
    return;
  }
  Abandon(kServiceClosed);
}

void SkinCatalog::Abandon(const QString& message) {
  RetireService(true);
  OnServiceEnded(message);
}

void SkinCatalog::RetireService(bool kill) {
  if (!process_) return;
  // Disconnected first, so the ending of the old process cannot reach the handlers of its
  // successor. The folder is not handed over here, since a restarted service uses it again.
  process_->disconnect(this);
  RetireServiceProcess(process_, kill);
  process_ = nullptr;
}

void SkinCatalog::RenderAsync(int index, const std::optional<Shape>& shape, ImageCallback done,
                              CurrentTest isCurrent) {
  Request request;
  request.line = QByteArray::number(index);
  // Skin 7 is requested as "7" and read from 7.png; with a given shape the line is "7|0|" plus the
  // shape text, read from shape.png.
  if (shape) request.line += "|0|" + ShapeField(*shape).toLatin1();
  request.file = shape ? QStringLiteral("shape.png") : QString::number(index) + QStringLiteral(".png");
  request.isCurrent = std::move(isCurrent);
  request.done = std::move(done);
  Enqueue(std::move(request));
}

void SkinCatalog::RenderShapeAsync(int index, int camera, const Shape& shape, int side, CurrentTest isCurrent,
                                   ImageCallback done) {
  Request request;
  request.line = QByteArray::number(index) + '|' + QByteArray::number(camera) + '|';
  // For skin 7, camera 2 and side 640 the line starts "7|2|640|" with shared memory and "7|2|"
  // without. An empty file name later tells OnReply to read the block.
  if (useFrameBuffer_) request.line += QByteArray::number(side) + '|';
  else request.file = QStringLiteral("shape.png");
  request.line += ShapeField(shape).toLatin1();
  request.side = side;
  request.live = true;
  request.isCurrent = std::move(isCurrent);
  request.done = std::move(done);
  Enqueue(std::move(request));
}

void SkinCatalog::Enqueue(Request request) {
  // A stopped service is refused only before the first listing; afterwards Pump restarts it.
  if (disposed_ || broken_ || (!loaded_ && phase_ == Phase::kStopped)) {
    Deliver(request.done, {}, kServiceClosed);
    return;
  }
  // Live frames overtake waiting thumbnails, but not each other.
  auto at = queue_.end();
  // With one live frame and two thumbnails waiting, a new live frame goes second.
  if (request.live)
    at = std::find_if(queue_.begin(), queue_.end(), [](const Request& waiting) { return !waiting.live; });
  queue_.insert(at, std::move(request));
  Pump();
}

void SkinCatalog::Pump() {
  // Safe to call at any time: it sends only when the listing is known and no request is under way.
  if (disposed_ || broken_ || !loaded_ || inFlight_ || phase_ == Phase::kListing) return;
  while (!queue_.empty() && queue_.front().isCurrent && !queue_.front().isCurrent()) {
    Deliver(queue_.front().done, {}, {});
    queue_.pop_front();
  }
  if (queue_.empty()) return;
  // The request stays in the queue; OnListingDone pumps again once the new service is ready.
  if (phase_ == Phase::kStopped) return StartService();
  inFlight_ = std::make_unique<Request>(std::move(queue_.front()));
  queue_.pop_front();
  phase_ = Phase::kBusy;
  ArmDeadline(requestTimeoutMs_);
  process_->write(inFlight_->line + '\n');
}

void SkinCatalog::FailAll(const QString& message) {
  std::deque<Request> waiting;
  // The queue is emptied before the requests are answered, so none can be answered twice.
  waiting.swap(queue_);
  for (const Request& request : waiting) Deliver(request.done, {}, message);
}

// Queued calls run in the order they were posted, which keeps results in request order, and Qt
// discards those still waiting when this object is destroyed.
void SkinCatalog::Deliver(const ImageCallback& done, const QImage& image, const QString& error) {
  // Always later, from the event loop, so a callback may issue the next request or dispose.
  QMetaObject::invokeMethod(this, [done, image, error] { done(image, error); }, Qt::QueuedConnection);
}

void SkinCatalog::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  deadline_->stop();
  frameBuffer_.reset();
  if (inFlight_) {
    const std::unique_ptr<Request> request = std::move(inFlight_);
    Deliver(request->done, {}, kServiceClosed);
  }
  FailAll(kServiceClosed);
  QProcess* process = process_;
  if (process) process->disconnect(this);
  process_ = nullptr;
  // The folder goes along with the process, so it is not removed while the service may still be
  // writing there.
  RetireServiceProcess(process, false, std::move(folder_));
}
