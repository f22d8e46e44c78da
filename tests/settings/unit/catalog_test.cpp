// The skin catalogue against the real preview service of the build: its listing, a thumbnail and a
// live frame, a service that dies or hangs mid-request, disposal, and a settings program killed
// outright, with no process, shared memory or folder left behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/library/settings_error.h"
#include "settings/preview/shape_frame_buffer.h"
#include "settings/preview/skin_catalog.h"
#include "tests/settings/unit/qt_test_application.h"

namespace {

namespace fs = std::filesystem;

const QString kPetProgram = QStringLiteral(PURRKEY_BIN_DIR "/Purrkey");
const QString kServiceClosed = QStringLiteral("皮肤预览进程已关闭。");
constexpr int kLongWaitMs = 60000;

// The callback writes through this, so a Result must stay at the same address until its request
// has been answered. Copy it only after done is set, as Wait does. An answer with a null image and
// an empty error means the request was skipped, not that it failed.
struct Result {
  bool done = false;
  QImage image;
  QString error;
  SkinCatalog::ImageCallback Callback() {
    return [this](const QImage& i, const QString& e) {
      done = true;
      image = i;
      error = e;
    };
  }
};

// Ended, even when not reaped yet: an orphan's zombie stays until the system's first process reaps
// it, which on a busy machine can take a while.
bool ProcessGone(qint64 pid) {
  // No stat file, or an empty one, means the process has already been reaped.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The program name stands in parentheses and may itself contain spaces or a closing one, so the
  // last one is searched for. The state letter follows after one space: in "42 (Purrkey) Z 1" the
  // parenthesis is at 11 and the Z at 13.
  const std::size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 >= text.size() || text[end + 2] == 'Z' || text[end + 2] == 'X';
}

// What the process holds of the shared frame, open or mapped, as the kernel names it.
std::string SharedFrameHeld(qint64 pid) {
  const fs::path process = "/proc/" + std::to_string(pid);
  std::error_code error;
  // Open descriptors are looked at first and mappings second, because a mapping outlives the
  // descriptor it was made from. A link that can't be read gives an empty target through the error
  // code and is passed over. An empty result means neither place named a block.
  for (const auto& fd : fs::directory_iterator(process / "fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.find("/Purrkey-shape-") != std::string::npos) return target;
  }
  std::ifstream maps(process / "maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/Purrkey-shape-") != std::string::npos) return line;
  return {};
}

// The share of pixels that are not fully transparent, which tells a drawn cat from a blank
// picture. An empty image divides zero by zero, and the resulting NaN fails the EXPECT_GT checks
// too.
double CoveredShare(const QImage& image) {
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) > 0;
  return double(covered) / (image.width() * image.height());
}

// Gives the listed index, or -1 when there is no classic skin. Callers that use it to look into
// skins() have to rule out -1 first.
int ClassicIndex(const SkinCatalog& catalog) {
  for (const CatalogSkin& skin : catalog.skins())
    if (skin.id == u"classic") return skin.index;
  return -1;
}

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(data_.isValid());
    // The service inherits this environment, so it has to be set before a catalogue starts one. It
    // points the user's skin folder into the test's own temporary directory.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    qunsetenv("PURRKEY_VERIFY_SETTINGS_DIR");
  }

  // Starts a catalogue with a frame buffer and waits for either signal, so a failed load ends the
  // wait at once and its message reaches the test output. Both signals are connected before
  // LoadAsync so that neither can be missed. The checks are EXPECT because the ASSERT macros can't
  // be used in a function that returns a value.
  std::unique_ptr<SkinCatalog> Loaded() {
    auto catalog = std::make_unique<SkinCatalog>(kPetProgram);
    bool loaded = false;
    QString failure;
    QObject::connect(catalog.get(), &SkinCatalog::loaded, [&] { loaded = true; });
    QObject::connect(catalog.get(), &SkinCatalog::loadFailed, [&](const QString& m) { failure = m; });
    catalog->LoadAsync(true);
    EXPECT_TRUE(WaitUntil([&] { return loaded || !failure.isEmpty(); }, kLongWaitMs));
    EXPECT_TRUE(loaded) << failure.toStdString();
    return catalog;
  }

  static Result Wait(Result& result) {
    EXPECT_TRUE(WaitUntil([&] { return result.done; }, kLongWaitMs));
    return result;
  }

  Result Thumbnail(SkinCatalog& catalog, int index, const std::optional<Shape>& shape = std::nullopt) {
    Result result;
    catalog.RenderAsync(index, shape, result.Callback());
    return Wait(result);
  }

  // The first shape value is set to 1200, so that the request carries a shape of its own.
  Result LiveFrame(SkinCatalog& catalog, int index, int side) {
    Result result;
    Shape shape = DefaultShape();
    shape[0] = 1200;
    catalog.RenderShapeAsync(index, 1, shape, side, nullptr, result.Callback());
    return Wait(result);
  }

  QTemporaryDir data_;
};

TEST_F(CatalogTest, ListsTheSkinsAndRendersThumbnailsAndLiveFrames) {
  const auto catalog = Loaded();
  ASSERT_TRUE(catalog->isLoaded());
  const int classic = ClassicIndex(*catalog);
  ASSERT_GE(classic, 0);
  EXPECT_GE(catalog->skins().size(), 2);
  EXPECT_EQ(catalog->skins()[classic].name, QStringLiteral("经典灰猫"));
  EXPECT_EQ(catalog->skins()[classic].shape, DefaultShape());
  EXPECT_EQ(catalog->userSkinsFolder(), data_.path() + QStringLiteral("/Purrkey/skins"));
  EXPECT_TRUE(catalog->hasFrameBuffer());
  EXPECT_EQ(catalog->largestSide(), 1280);

  // The block's name is gone as soon as the service has it mapped.
  const std::string held = SharedFrameHeld(catalog->serviceProcessId());
  // The kernel adds "(deleted)" to the path of a mapped or open file whose name has been removed.
  // An empty string here would mean the service holds no block at all, which fails the check as
  // well.
  EXPECT_NE(held.find("(deleted)"), std::string::npos) << held;

  const Result thumbnail = Thumbnail(*catalog, classic);
  ASSERT_TRUE(thumbnail.error.isEmpty()) << thumbnail.error.toStdString();
  EXPECT_EQ(thumbnail.image.size(), QSize(SkinCatalog::kThumbnailWidth, SkinCatalog::kThumbnailHeight));
  EXPECT_GT(CoveredShare(thumbnail.image), 0.15);

  const Result live = LiveFrame(*catalog, classic, 640);
  ASSERT_TRUE(live.error.isEmpty()) << live.error.toStdString();
  EXPECT_EQ(live.image.size(), QSize(640, 640));
  EXPECT_GT(CoveredShare(live.image), 0.15);
  const Result drag = LiveFrame(*catalog, classic, 384);
  EXPECT_EQ(drag.image.size(), QSize(384, 384));

  if (const char* out = std::getenv("PURRKEY_TEST_OUTPUT")) {
    thumbnail.image.save(QString::fromUtf8(out) + "/catalog-thumbnail.png");
    live.image.save(QString::fromUtf8(out) + "/catalog-live-640.png");
  }

  // The index one past the last skin can't be rendered. The refusal belongs to this request alone,
  // and the service must go on answering afterwards.
  const Result missing = Thumbnail(*catalog, static_cast<int>(catalog->skins().size()));
  EXPECT_EQ(missing.error, QStringLiteral("无法渲染该皮肤。"));
  EXPECT_TRUE(Thumbnail(*catalog, classic, DefaultShape()).error.isEmpty());  // still served
}

TEST_F(CatalogTest, LiveFramesNoLongerWantedAreSkippedAndRepliesStayPaired) {
  const auto catalog = Loaded();
  const int classic = ClassicIndex(*catalog);
  Result beforeSending, afterReply, next;
  // No longer wanted from the start, so it is dropped without being sent, yet its callback still
  // runs.
  catalog->RenderShapeAsync(classic, 1, DefaultShape(), 640, [] { return false; }, beforeSending.Callback());
  int asked = 0;
  // Wanted at the first question and unwanted at the second: the request is sent, and its reply
  // must be taken in and then thrown away.
  catalog->RenderShapeAsync(classic, 2, DefaultShape(), 512, [&] { return ++asked == 1; }, afterReply.Callback());
  // The three sides differ so that a mix-up shows. If the reply to the 512 request were left
  // unread, this request would be paired with it and not get its 768 picture.
  catalog->RenderShapeAsync(classic, 1, DefaultShape(), 768, nullptr, next.Callback());
  Wait(next);
  // Only the last request was waited for; the two before it must have been answered by then.
  ASSERT_TRUE(beforeSending.done && afterReply.done);
  EXPECT_TRUE(beforeSending.image.isNull() && beforeSending.error.isEmpty());
  EXPECT_EQ(asked, 2);  // before it was sent and after its reply
  EXPECT_TRUE(afterReply.image.isNull() && afterReply.error.isEmpty());
  EXPECT_EQ(next.image.size(), QSize(768, 768));
}

TEST_F(CatalogTest, LiveFramesGoBeforeWaitingThumbnailsAndHiddenTilesAreSkipped) {
  const auto catalog = Loaded();
  std::vector<std::string> order;
  // The inner callback copies the name, since it runs long after note has returned, but refers to
  // order, which lives until the end of the test. A skipped request is noted as "-none" and a
  // failed one with "-error", so the order and the outcome are checked together.
  const auto note = [&](std::string what) {
    return [&order, what](const QImage& image, const QString& error) {
      order.push_back(what + (image.isNull() ? "-none" : "") + (error.isEmpty() ? "" : "-error"));
    };
  };
  catalog->RenderAsync(1, std::nullopt, note("thumb1"));  // sent at once
  catalog->RenderAsync(2, std::nullopt, note("thumb2"));
  // A skipped tile still gets its callback, without which the list would never reach five entries.
  catalog->RenderAsync(3, std::nullopt, note("hidden"), [] { return false; });
  catalog->RenderAsync(4, std::nullopt, note("thumb4"));
  // Asked for last but expected second: only thumb1, already with the service, comes before it.
  // Indices 0 to 4 are used, so the listing needs at least five skins.
  catalog->RenderShapeAsync(0, 1, DefaultShape(), 384, nullptr, note("live"));
  ASSERT_TRUE(WaitUntil([&] { return order.size() == 5; }, kLongWaitMs));
  EXPECT_EQ(order, (std::vector<std::string>{"thumb1", "live", "thumb2", "hidden-none", "thumb4"}));
}

TEST_F(CatalogTest, WithoutAFrameBufferLiveFramesComeAsPictures) {
  SkinCatalog catalog(kPetProgram);
  bool loaded = false;
  QObject::connect(&catalog, &SkinCatalog::loaded, [&] { loaded = true; });
  catalog.LoadAsync(false);
  ASSERT_TRUE(WaitUntil([&] { return loaded; }, kLongWaitMs));
  EXPECT_FALSE(catalog.hasFrameBuffer());
  // Without the shared block the limit is half the 1280 that a catalogue with one reports.
  EXPECT_EQ(catalog.largestSide(), 640);
  const Result live = LiveFrame(catalog, ClassicIndex(catalog), 640);
  EXPECT_TRUE(live.error.isEmpty()) << live.error.toStdString();
  EXPECT_EQ(live.image.size(), QSize(640, 640));
  EXPECT_GT(CoveredShare(live.image), 0.15);
}

TEST_F(CatalogTest, AServiceThatDiesOrHangsMidRequestIsReportedAndStartedAgain) {
  const auto catalog = Loaded();
  const int classic = ClassicIndex(*catalog);
  int lost = 0;
  QObject::connect(catalog.get(), &SkinCatalog::serviceLost, [&](const QString& m) {
    EXPECT_EQ(m, kServiceClosed);
    ++lost;
  });

  // Both rounds first stop the service, so that it can't answer before the test acts. The first
  // round then kills it, which works on a stopped process too. The second leaves it stopped, so
  // that only the time-out can end the request.
  for (const int signal : {SIGKILL, SIGSTOP}) {
    // Read anew in each round, because the round before ended with a different service.
    const qint64 service = catalog->serviceProcessId();
    ASSERT_GT(service, 0);
    ::kill(static_cast<pid_t>(service), SIGSTOP);  // so the request is surely still open
    // The second limit, two seconds, is the one that ends the hung request. Both limits go back to
    // the long wait before the next request, so that a slow start of the new service isn't taken
    // for another hang.
    catalog->SetTimeouts(kLongWaitMs, 2000);
    Result result;
    catalog->RenderShapeAsync(classic, 2, DefaultShape(), 640, nullptr, result.Callback());
    if (signal == SIGKILL) ::kill(static_cast<pid_t>(service), SIGKILL);  // else it hangs until the time-out
    Wait(result);
    EXPECT_EQ(result.error, kServiceClosed) << signal;
    // In the second round the test never kills the service, so the catalogue has to end it itself.
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(service); }, kLongWaitMs)) << "service left behind, signal " << signal;
    catalog->SetTimeouts(kLongWaitMs, kLongWaitMs);

    // No second LoadAsync is needed: the next request brings up a new service, as the changed
    // process id shows.
    const Result again = LiveFrame(*catalog, classic, 640);
    EXPECT_TRUE(again.error.isEmpty()) << again.error.toStdString();
    EXPECT_EQ(again.image.size(), QSize(640, 640));
    EXPECT_NE(catalog->serviceProcessId(), service);
  }
  // One loss for each round; the restarts in between add none.
  EXPECT_EQ(lost, 2);
}

// A service that works slowly (a shader compiling on a busy machine) is waited for as long as it
// keeps using processor time; only one that stops is given up.
TEST_F(CatalogTest, ASlowButWorkingServiceIsNotTakenForAHungOne) {
  const QString service = data_.path() + QStringLiteral("/slow-service");
  QFile script(service);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  const std::string shape = FormatShapeText(DefaultShape());
  // The script plays the service. Removing the dot from EPOCHREALTIME gives microseconds, so each
  // busy spell lasts 1.5 seconds, well over the 400 ms time-outs set below. It loops rather than
  // sleeps because only used processor time shows that it is working. One spell comes before the
  // listing and one before the answer, and the last read keeps the script alive for the check of
  // its process id.
  script.write(("#!/bin/bash\n"
                "busy() { local end=$(( ${EPOCHREALTIME/./} + 1500000 )); while (( ${EPOCHREALTIME/./} < end )); do :; done; }\n"
                "busy\n"
                "printf '1\\tskins\\nclassic\\t经典灰猫\\t\\t" + shape + "\\t\\t0\\t\\n\\n'\n"
                "read -r request\n"
                "busy\n"
                "echo error\n"
                "read -r request\n").c_str());
  // Closing writes out what is still buffered, before the file is made executable and started.
  script.close();
  ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

  SkinCatalog catalog(service);
  catalog.SetTimeouts(400, 400);
  bool loaded = false, lost = false;
  QString failure;
  QObject::connect(&catalog, &SkinCatalog::loaded, [&] { loaded = true; });
  QObject::connect(&catalog, &SkinCatalog::loadFailed, [&](const QString& m) { failure = m; });
  QObject::connect(&catalog, &SkinCatalog::serviceLost, [&] { lost = true; });
  catalog.LoadAsync(false);
  ASSERT_TRUE(WaitUntil([&] { return loaded || !failure.isEmpty(); }, kLongWaitMs));
  ASSERT_TRUE(loaded) << failure.toStdString();
  const qint64 pid = catalog.serviceProcessId();

  Result result;
  catalog.RenderAsync(0, std::nullopt, result.Callback());
  Wait(result);
  // The script's "error" line arrives as a failed rendering. A service given up by the time-out
  // would have reported kServiceClosed and raised serviceLost.
  EXPECT_EQ(result.error, QStringLiteral("无法渲染该皮肤。"));  // its own answer, not a closed service
  EXPECT_FALSE(lost);
  EXPECT_EQ(catalog.serviceProcessId(), pid);
}

TEST_F(CatalogTest, DisposeFailsWaitingRequestsEndsTheServiceAndRemovesTheFolder) {
  const auto catalog = Loaded();
  const qint64 service = catalog->serviceProcessId();
  const QString folder = catalog->temporaryFolder();
  // Checked now, so that the folder's absence after Dispose means it was removed.
  ASSERT_TRUE(QDir(folder).exists());
  Result first, second;
  catalog->RenderAsync(0, std::nullopt, first.Callback());
  // The first request goes to the service at once and this one waits behind it, so Dispose has to
  // fail both kinds.
  catalog->RenderAsync(1, std::nullopt, second.Callback());
  catalog->Dispose();
  Wait(first);
  Wait(second);
  EXPECT_EQ(first.error, kServiceClosed);
  EXPECT_EQ(second.error, kServiceClosed);
  // The process and the folder may go a little after Dispose has returned, so both are waited for.
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(service) && !QDir(folder).exists(); }, 10000));
  // A request made after Dispose must still be answered, or its caller would wait forever.
  Result later;
  catalog->RenderAsync(0, std::nullopt, later.Callback());
  EXPECT_EQ(Wait(later).error, kServiceClosed);
}

TEST_F(CatalogTest, AMissingPetProgramFailsTheLoadWithTheSystemsMessage) {
  SkinCatalog catalog(data_.path() + QStringLiteral("/no-such-program"));
  QString failure;
  QObject::connect(&catalog, &SkinCatalog::loadFailed, [&](const QString& m) { failure = m; });
  catalog.LoadAsync(true);
  EXPECT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }, kLongWaitMs));
  EXPECT_EQ(failure, QStringLiteral("系统找不到指定的文件。"));
}

// The settings program killed outright: the service ends with it, and the folder it left is removed
// by the next catalogue.
TEST_F(CatalogTest, AKilledSettingsProgramLeavesNothingRunningAndItsFolderIsCleanedUpNextTime) {
  // The forked child plays the settings program and reports its service's process id and its
  // folder through this pipe.
  int info[2];
  ASSERT_EQ(::pipe(info), 0);
  const pid_t settings = ::fork();
  ASSERT_GE(settings, 0);
  // The child leaves only through _exit. A normal return would run the rest of the tests a second
  // time and destroy its copy of data_, which would delete the directory the parent still uses.
  if (settings == 0) {
    ::close(info[0]);
    // A forked copy shares the random state, and would otherwise pick the very folder name the next
    // catalogue here picks.
    QRandomGenerator::global()->generate();
    auto catalog = Loaded();
    const std::string line = std::to_string(catalog->serviceProcessId()) + "\n" +
                             catalog->temporaryFolder().toStdString() + "\n";
    if (::write(info[1], line.data(), line.size()) < 0) ::_exit(2);
    // The condition is never true: this keeps the child and its service alive until the parent
    // kills it.
    WaitUntil([] { return false; }, kLongWaitMs);
    ::_exit(0);
  }
  ::close(info[1]);
  std::string text;
  char buffer[512];
  // Stops at the second line break instead of the end of the stream, because the child stays alive
  // with its end of the pipe open. If the child dies early, read returns 0 and the missing line
  // break is reported below.
  for (ssize_t n; (n = ::read(info[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, n);
    if (std::count(text.begin(), text.end(), '\n') == 2) break;
  }
  ::close(info[0]);
  ::kill(settings, SIGKILL);
  ::waitpid(settings, nullptr, 0);
  const std::size_t split = text.find('\n');
  ASSERT_NE(split, std::string::npos) << text;
  const qint64 service = std::stoll(text.substr(0, split));
  // The length leaves out the first line, its break and the final break. For "42\n/tmp/a\n" the
  // split is at 2 and the size is 10, so 10 - 2 - 2 = 6 characters remain.
  const QString folder = QString::fromStdString(text.substr(split + 1, text.size() - split - 2));

  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(service); }, kLongWaitMs)) << "the service outlived its settings program";
  // Any catalogue that starts now removes it (another test's may be first).
  SkinCatalog next(kPetProgram);
  // No load was asked for: constructing a catalogue is enough to clear the folder away.
  EXPECT_FALSE(QDir(folder).exists()) << folder.toStdString();
}

// A block whose creator was killed before the service opened it is removed by the next start; a
// live block and a block that is not ours stay.
TEST(ShapeFrameBuffer, AbandonedBlocksAreRemovedOnlyWhenProvablyOurs) {
  int info[2];
  ASSERT_EQ(::pipe(info), 0);
  const pid_t creator = ::fork();
  ASSERT_GE(creator, 0);
  if (creator == 0) {
    // Neither a delete nor the _exit below runs the destructor, so the block's name stays behind
    // in /dev/shm.
    auto* abandoned = new ShapeFrameBuffer();  // never destroyed, as in a killed program
    // mid(6) drops the first six characters of the mapping name; the rest is the file name under
    // /dev/shm.
    const std::string name = abandoned->mappingName().mid(6).toStdString();
    ::_exit(::write(info[1], name.data(), name.size()) == static_cast<ssize_t>(name.size()) ? 0 : 2);
  }
  ::close(info[1]);
  char buffer[128] = {};
  // One byte is held back from the zeroed buffer, so the name read is always terminated.
  const ssize_t n = ::read(info[0], buffer, sizeof buffer - 1);
  ::close(info[0]);
  ::waitpid(creator, nullptr, 0);
  ASSERT_GT(n, 0);
  const fs::path abandoned = fs::path("/dev/shm") / buffer;
  ASSERT_TRUE(fs::exists(abandoned));

  ShapeFrameBuffer live;
  const fs::path liveFile = fs::path("/dev/shm") / live.mappingName().mid(6).toStdString();
  // It has the same beginning as a real block and the id of this running process, but an ending of
  // its own.
  const std::string foreignName = "/Purrkey-shape-" + std::to_string(::getpid()) + "-not-from-settings";
  const int foreign = ::shm_open(foreignName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(foreign, 0);
  ASSERT_EQ(::ftruncate(foreign, ShapeFrameBuffer::kCapacity), 0);

  // The creator has been waited for by now, so its process no longer exists, while the owner of
  // the live block is this very process.
  ShapeFrameBuffer::RemoveAbandoned();
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(liveFile));
  EXPECT_TRUE(fs::exists("/dev/shm" + foreignName));
  ::shm_unlink(foreignName.c_str());
  ::close(foreign);
}

TEST(ShapeFrameBuffer, ReadsSquareFramesOfTheAllowedSides) {
  ShapeFrameBuffer buffer;
  EXPECT_THROW(buffer.Read(0), std::out_of_range);
  EXPECT_THROW(buffer.Read(1281), std::out_of_range);
  // Keeps the address, not a copy. Finding the same address after a read at 640 shows that each
  // side keeps its own image and that a change of side doesn't replace it.
  const QImage* drag = &buffer.Read(384);
  EXPECT_EQ(buffer.Read(640).size(), QSize(640, 640));
  EXPECT_EQ(&buffer.Read(384), drag);
  EXPECT_EQ(buffer.Read(1280).size(), QSize(1280, 1280));
  const fs::path file = fs::path("/dev/shm") / buffer.mappingName().mid(6).toStdString();
  EXPECT_TRUE(fs::exists(file));
  // Only the name goes here; the buffer object itself still exists.
  buffer.ReleaseName();
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
