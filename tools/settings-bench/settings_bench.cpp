// Figures and pictures of the settings window, run on an X display (Xvfb is fine):
//   purrkey-settings-bench thumbnails            every visible thumbnail shown after the window
//                                                appears, and the UI thread's longest stall meanwhile
//   purrkey-settings-bench first-paint [RUNS]    process start to the window's first paint (median, max)
//   purrkey-settings-bench shots OUTDIR          the gallery in light and dark at 100 % and 200 %
// Run it with `taskset -c 0,1` for the two-core figures. It uses the pet program beside it for the
// previews and a private data folder, and talks to no pet.
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tools/settings-bench-support/bench_support.h"
#include "settings/app/main_window.h"
#include "settings/app/theme.h"
#include "settings/gallery/gallery_page.h"
#include "settings/gallery/skin_tile.h"
#include "settings/gallery/tile_grid.h"

namespace {

namespace fs = std::filesystem;

// Calls back at the window's first paint.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> seen) : seen_(std::move(seen)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && seen_) std::exchange(seen_, nullptr)();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> seen_;
};

bool AllRealisedShown(GalleryPage* gallery) {
  const std::vector<SkinTile*> tiles = gallery->grid()->RealisedTiles();
  return !tiles.empty() && std::all_of(tiles.begin(), tiles.end(), [](SkinTile* tile) { return tile->showsPreview(); });
}

int Thumbnails() {
  const fs::path data = PrivateDataFolder("purrkey-settings-bench");
  MainWindow window(SettingsCommandLine{{}, QStringLiteral("Light"), data});
  // Without a pet the window opens on the preferences; the gallery is what is measured.
  QObject::connect(&window, &MainWindow::FirstLoadDone, [&] { window.ShowPage(Tab::Gallery); });
  double appeared = 0, allShown = 0, longestStall = 0, lastBeat = 0, listed = 0;
  std::vector<double> arrivals;
  FirstPaint paint([&] { appeared = MonotonicMs(); });
  window.installEventFilter(&paint);
  QObject::connect(window.gallery(), &GalleryPage::ReloadFinished, [&] { listed = MonotonicMs(); });
  QObject::connect(window.gallery(), &GalleryPage::PreviewShown, [&] { arrivals.push_back(MonotonicMs()); });

  // A heartbeat on the UI thread: any gap beyond its interval is time the thread was busy.
  constexpr int kBeatMs = 2;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  beat.setInterval(kBeatMs);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const double now = MonotonicMs();
    if (appeared > 0 && lastBeat > 0 && allShown == 0) longestStall = std::max(longestStall, now - lastBeat - kBeatMs);
    lastBeat = now;
    if (appeared > 0 && allShown == 0 && AllRealisedShown(window.gallery())) {
      allShown = now;
      QTimer::singleShot(0, [] { QApplication::quit(); });
    }
  });
  beat.start();
  QTimer::singleShot(120000, [] { QApplication::exit(1); });
  window.show();
  const int result = QApplication::exec();
  fs::remove_all(data);
  if (result != 0) {
    std::fprintf(stderr, "thumbnails did not all arrive\n");
    return 1;
  }
  const std::size_t visible = window.gallery()->grid()->VisibleTiles().size();
  std::printf("catalogue listed: %.0f ms after the window appeared\n", listed - appeared);
  std::printf("thumbnails: first %.0f ms, every visible one (%zu) %.0f ms, all %zu realised %.0f ms after the window appeared\n",
              arrivals.empty() ? 0 : arrivals.front() - appeared, visible,
              arrivals.size() >= visible ? arrivals[visible - 1] - appeared : 0, arrivals.size(), allShown - appeared);
  std::printf("UI thread longest stall meanwhile: %.1f ms\n", longestStall);
  return 0;
}

int FirstPaintChild(double started) {
  const fs::path data = PrivateDataFolder("purrkey-settings-bench");
  SetApplicationFont();
  MainWindow window(SettingsCommandLine{{}, QStringLiteral("Light"), data});
  FirstPaint paint([&] {
    std::printf("%.1f\n", MonotonicMs() - started);
    std::fflush(stdout);
    QTimer::singleShot(0, [] { QApplication::quit(); });
  });
  window.installEventFilter(&paint);
  window.show();
  QApplication::exec();
  window.close();
  fs::remove_all(data);
  return 0;
}

int FirstPaintRuns(int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs + 1; ++i) {  // the first run only warms the caches
    QProcess child;
    child.start(QApplication::applicationFilePath(), {QStringLiteral("first-paint-child"), QString::number(MonotonicMs(), 'f', 3)});
    if (!child.waitForFinished(30000)) return 1;
    const double ms = child.readAllStandardOutput().trimmed().toDouble();
    if (i > 0) times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("start to first paint over %d warm runs: median %.0f ms, max %.0f ms\n", runs, times[times.size() / 2],
              times.back());
  return 0;
}

int Shot(const QString& output, const QString& appearance) {
  const fs::path data = PrivateDataFolder("purrkey-settings-bench");
  SetApplicationFont();
  MainWindow window(SettingsCommandLine{{}, appearance, data});
  QObject::connect(&window, &MainWindow::FirstLoadDone, [&] { window.ShowPage(Tab::Gallery); });
  window.show();
  QTimer::singleShot(120000, [] { QApplication::exit(1); });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    GalleryPage* gallery = window.gallery();
    if (!gallery->loadedOnce() || !AllRealisedShown(gallery)) return;
    poll.stop();
    // A selection other than the skin in use, and the keyboard focus on a third tile.
    const std::vector<SkinTile*> tiles = gallery->grid()->tiles();
    gallery->Pick(tiles[2]->card());
    window.activateWindow();
    tiles[6]->setFocus(Qt::TabFocusReason);
    QTimer::singleShot(300, [&] {
      window.grab().save(output);
      QApplication::quit();
    });
  });
  poll.start(50);
  const int result = QApplication::exec();
  fs::remove_all(data);
  return result;
}

int Shots(const QString& folder) { return ShotSeries(folder, QStringLiteral("gallery"), {"1", "2"}); }

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral("0.0.0"));
  const QStringList arguments = QApplication::arguments();
  const QString mode = arguments.value(1);
  if (mode == u"first-paint-child") return FirstPaintChild(arguments.value(2).toDouble());
  SetApplicationFont();
  if (mode == u"thumbnails") return Thumbnails();
  if (mode == u"first-paint") return FirstPaintRuns(arguments.size() > 2 ? arguments[2].toInt() : 10);
  if (mode == u"shot" && arguments.size() > 3) return Shot(arguments[2], arguments[3]);
  if (mode == u"shots" && arguments.size() > 2) return Shots(arguments[2]);
  std::fprintf(stderr, "usage: purrkey-settings-bench thumbnails | first-paint [RUNS] | shots OUTDIR\n");
  return 2;
}
