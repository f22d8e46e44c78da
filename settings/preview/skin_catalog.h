#pragma once
// The skin catalogue as the preview service lists it, and previews rendered by that service: the pet
// program started in its preview mode as a child process, one request at a time on its standard
// input, thumbnails as PNG files in a private temporary folder and the shape editor's live frames in
// shared memory. Nothing here blocks: results arrive as callbacks on the thread that owns the
// catalogue, in request order, and never once the catalogue is destroyed. A service that ends or stops
// working is reported and started again for the next request.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "pet/skins/shape.h"
#include "settings/preview/catalog_skin.h"

class PreviewFolder;
class QProcess;
class QTimer;
class ShapeFrameBuffer;

class SkinCatalog : public QObject {
  Q_OBJECT

 public:
  // A rendered image, or an empty error and a null image when the request was no longer current,
  // or the user-facing error ("无法渲染该皮肤。", "皮肤预览进程已关闭。").
  using ImageCallback = std::function<void(const QImage& image, const QString& error)>;
  using CurrentTest = std::function<bool()>;

  static constexpr int kThumbnailWidth = 504;
  static constexpr int kThumbnailHeight = 374;

  // The pet program one folder above this program's folder (bin/Purrkey beside bin/settings/),
  // else beside it.
  static QString DefaultPetProgram();

  // Makes the temporary folder (and removes folders and shared memory that killed runs left).
  // Throws SettingsError when the folder cannot be made.
  explicit SkinCatalog(QString petProgram = DefaultPetProgram(), QObject* parent = nullptr);
  ~SkinCatalog() override;  // Dispose()

  // Starts the service and reads its listing; emits loaded() or loadFailed(message).
  void LoadAsync(bool withFrameBuffer = true);

  bool isLoaded() const { return loaded_; }
  const QList<CatalogSkin>& skins() const { return skins_; }
  const QString& userSkinsFolder() const { return userSkinsFolder_; }
  const QString& problems() const { return problems_; }  // rejected skin files, joined with "、"
  int largestSide() const { return largestSide_; }       // of live frames: 640 to 1280
  bool hasFrameBuffer() const { return useFrameBuffer_; }
  QString temporaryFolder() const;
  qint64 serviceProcessId() const;  // 0 while no service runs

  // A gallery thumbnail (504 × 374) of the skin with its own shape, or with the given shape. An
  // `isCurrent` test (for example "the tile is still visible") lets a waiting thumbnail be skipped.
  void RenderAsync(int index, const std::optional<Shape>& shape, ImageCallback done, CurrentTest isCurrent = nullptr);
  // A live frame (side × side) for the shape editor, camera 1 (whole cat) or 2 (face). `isCurrent`
  // is asked before the request is sent and after its reply; when it says no, the result is none.
  // Live frames go before waiting thumbnails.
  void RenderShapeAsync(int index, int camera, const Shape& shape, int side, CurrentTest isCurrent,
                        ImageCallback done);

  // Once only: waiting and later requests fail; the service's input is closed, it gets 5 s to end
  // before it is killed, and then the temporary folder is removed, all without waiting here.
  void Dispose();

  // How long the service may go without using any processor time, during its listing or one
  // request, before it counts as hung.
  void SetTimeouts(int listingMs, int requestMs);

 signals:
  void loaded();
  void loadFailed(const QString& message);
  // The service ended or hung while it was needed; the next request starts it again.
  void serviceLost(const QString& message);

 private:
  struct Request {
    QByteArray line;
    QString file;  // the PNG to read, or empty for a shared-memory frame
    int side = 0;
    bool live = false;  // a live frame, which goes before waiting thumbnails
    CurrentTest isCurrent;
    ImageCallback done;
  };
  enum class Phase { kStopped, kListing, kIdle, kBusy };

  void StartService();
  void OnOutput();
  void OnLine(const QString& line);
  void OnListingLine(const QString& line);
  void OnListingDone();
  void OnReply(const QString& line);
  void OnServiceEnded(const QString& message);
  void ArmDeadline(int ms);
  void OnDeadline();
  void Abandon(const QString& message);  // kills the service and reports it ended
  void RetireService(bool kill);
  void Enqueue(Request request);
  void Pump();
  void FailAll(const QString& message);
  void Deliver(const ImageCallback& done, const QImage& image, const QString& error);
  void DecodeInBackground();
  void Finish(const QImage& image, const QString& error);  // of the request in flight

  const QString petProgram_;
  std::unique_ptr<PreviewFolder> folder_;
  std::unique_ptr<ShapeFrameBuffer> frameBuffer_;
  QProcess* process_ = nullptr;
  QTimer* deadline_ = nullptr;
  std::optional<std::uint64_t> cpuAtDeadline_;  // the service's processor time when the deadline was set
  QByteArray pending_;  // output bytes not yet ending in a line feed
  Phase phase_ = Phase::kStopped;
  bool wantFrameBuffer_ = true;
  bool useFrameBuffer_ = false;
  bool loaded_ = false;
  bool broken_ = false;  // a restarted service listed a different catalogue
  bool disposed_ = false;
  int listingTimeoutMs_ = 60000;
  int requestTimeoutMs_ = 30000;

  // Listing being read.
  int expectedSkins_ = -1;
  QList<CatalogSkin> listed_;
  QStringList listedLines_;
  QStringList skinLines_;  // of the first listing, to recognise the same catalogue after a restart

  QList<CatalogSkin> skins_;
  QString userSkinsFolder_;
  QString problems_;
  int largestSide_ = 640;

  std::deque<Request> queue_;
  std::unique_ptr<Request> inFlight_;  // sent and not yet delivered
  quint64 decodeTicket_ = 0;
};
