// Figures and pictures of the shape editor page, run on an X display (Xvfb is fine):
//   purrkey-editor-bench drag [SECONDS]   frames shown per second while the head-size slider is
//                                         dragged (in all and in each second, which shows a first
//                                         drag that waits for programs being built), the UI thread's
//                                         longest stall meanwhile, and the time from the drag's end
//                                         to the full-size frame
//   purrkey-editor-bench shots OUTDIR     the editor in light and dark at 100 % and 150 %
//   purrkey-editor-bench preferences-shots OUTDIR
//                                         the preferences page in light and dark, in the smallest
//                                         window and in a tall one
//   purrkey-editor-bench apply [ROUNDS]  save and apply of a personal skin with a real pet and the
//                                         settings program it starts: from the key on "保存并应用"
//                                         to the pet's window showing the new shape, every round
//                                         after the first (warm)
// Run it with `taskset -c 0,1` for the two-core figures. It uses the pet program beside it for the
// previews and a private data folder, and talks to no pet.
#include <time.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tools/settings-bench-support/bench_support.h"
#include "settings/app/main_window.h"
#include "settings/app/theme.h"
#include "settings/editor/live_preview_view.h"
#include "settings/editor/shape_editor_page.h"
#include "settings/editor/shape_preview_loop.h"
#include "tests/app/pet_process.h"
#include "tests/app/window_pixels.h"
#include "tests/settings/app/pet_session_support.h"

namespace {

namespace fs = std::filesystem;

// Calls `ready` once the editor shows its first live frame.
void WhenEditorShowsACat(MainWindow& window, std::function<void()> ready) {
  QObject::connect(&window, &MainWindow::FirstLoadDone, [&window] { window.ShowPage(Tab::ShapeEditor); });
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, [poll, &window, ready] {
    if (window.editor()->view()->frame().isNull()) return;
    poll->stop();
    ready();
  });
  poll->start(20);
}

int Drag(double seconds) {
  const fs::path data = PrivateDataFolder("purrkey-editor-bench");
  SetApplicationFont();
  MainWindow window(SettingsCommandLine{{}, QStringLiteral("Light"), data});
  ShapeEditorPage* editor = window.editor();
  int frames = 0, fastFrames = 0;
  std::vector<int> framesInSecond(static_cast<std::size_t>(std::ceil(seconds)), 0);
  double dragStart = 0, dragEnd = 0, refined = 0, longestStall = 0, lastBeat = 0;
  bool dragging = false;
  QObject::connect(&editor->preview(), &ShapePreviewLoop::FrameShown, [&](const QImage& frame) {
    if (dragging) {
      ++frames;
      const auto second = static_cast<std::size_t>((MonotonicMs() - dragStart) / 1000);
      if (second < framesInSecond.size()) ++framesInSecond[second];
      fastFrames += frame.width() == ShapePreviewLoop::kFastSide;
    } else if (dragEnd > 0 && refined == 0 && frame.width() != ShapePreviewLoop::kFastSide) {
      refined = MonotonicMs();
      QTimer::singleShot(0, [] { QApplication::exit(0); });
    }
  });
  // A heartbeat on the UI thread: any gap beyond its interval is time the thread was busy.
  constexpr int kBeatMs = 2;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const double now = MonotonicMs();
    if (dragging && lastBeat > 0) longestStall = std::max(longestStall, now - lastBeat - kBeatMs);
    lastBeat = now;
  });
  QTimer move;
  int step = 0;
  WhenEditorShowsACat(window, [&] {
    QSlider* head = window.findChild<QSlider*>(QStringLiteral("HEAD_SIZE"));
    head->setSliderDown(true);
    dragging = true;
    dragStart = MonotonicMs();
    beat.start(kBeatMs);
    // The pointer moves the slider one step per 16 ms, back and forth over its range.
    QObject::connect(&move, &QTimer::timeout, [&, head] {
      if (MonotonicMs() - dragStart >= seconds * 1000) {
        move.stop();
        dragging = false;
        head->setSliderDown(false);
        dragEnd = MonotonicMs();
        // The full-size frame gets 3 s to arrive. (exit, not quit: quitting would close the window,
        // which first asks about the unsaved drag.)
        QTimer::singleShot(3000, [] { QApplication::exit(0); });
        return;
      }
      const int span = (head->maximum() - head->minimum()) / head->singleStep();
      const int position = step++ % (2 * span);
      head->setValue(head->minimum() + head->singleStep() * (position < span ? position : 2 * span - position));
    });
    move.start(16);
  });
  QTimer::singleShot(180000, [] { QApplication::exit(1); });
  window.show();
  const int result = QApplication::exec();
  fs::remove_all(data);
  if (result != 0) {
    std::fprintf(stderr, "no live frame\n");
    return 1;
  }
  std::printf("frames shown while dragging: %.1f per second (%d of %d at %d px)\n", frames / seconds, fastFrames, frames,
              ShapePreviewLoop::kFastSide);
  std::printf("frames in each second of the drag:");
  for (const int count : framesInSecond) std::printf(" %d", count);
  std::printf("\nUI thread longest stall while dragging: %.1f ms\n", longestStall);
  if (refined > 0)
    std::printf("drag end to the full-size frame: %.0f ms\n", refined - dragEnd);
  else
    std::printf("no full-size frame within 3 s of the drag's end\n");
  return 0;
}

// Share of the pixels that differ between two pictures of one window.
double ChangedShare(const WindowPixels& a, const WindowPixels& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) changed += a.rgb[i] != b.rgb[i];
  return static_cast<double>(changed) / static_cast<double>(a.rgb.size());
}

// The pet's settings program as a person uses it (the pet only takes commands from the settings
// process it started): "捏脸…" from the pet's menu, then keys. Each round puts the head size at
// one end of its slider, opens the save dialog and presses its primary button, and times from
// that key to the pet's window showing the new shape.
int Apply(int rounds) {
  PetFolders folders = FreshPetFolders("editor-bench");
  // A pet that does not follow the keyboard: the keys typed into the settings window would move its paws.
  std::filesystem::create_directories(folders.data / "Purrkey-GPU");
  std::ofstream(folders.data / "Purrkey-GPU" / "window.ini") << "[Window]\r\nfollowKeyboard=0\r\n";
  PetProcess pet(folders, {});
  const std::optional<std::string> petWindow = WaitForPetWindow(pet.pid(), std::chrono::seconds(60));
  if (!petWindow) {
    std::fprintf(stderr, "the pet did not show its window\n");
    return 1;
  }
  const std::optional<SettingsWindowOnScreen> settings =
      OpenSettingsFromPetMenu(pet.pid(), *petWindow, folders.runtime, kMenuShapeEditor);
  if (!settings) {
    std::fprintf(stderr, "the settings program did not open\n");
    return 1;
  }
  const auto keys = [&](const std::string& names) {
    ShellOutput("xdotool windowactivate --sync " + settings->window + " 2>/dev/null; xdotool windowfocus --sync " +
                settings->window + " key --delay 60 " + names);
  };
  const std::filesystem::path library = folders.data / "Purrkey-GPU" / "SkinLibrary.json";
  std::this_thread::sleep_for(std::chrono::seconds(8));  // the catalogue, the live cat, the pet at rest
  std::vector<double> latencies;
  for (int round = 0; round < rounds; ++round) {
    keys(round % 2 == 0 ? "End" : "Home");  // the keyboard starts on the head-size slider
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const WindowPixels before = ReadWindowPixels(*petWindow);
    std::error_code error;
    const auto written = std::filesystem::last_write_time(library, error);
    keys("ctrl+s");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the name dialog is up
    const double pressed = MonotonicMs();
    ShellOutput("xdotool key Return");
    double shown = 0;
    while (MonotonicMs() - pressed < 10000) {
      const WindowPixels now = ReadWindowPixels(*petWindow);
      if (!now.rgb.empty() && ChangedShare(before, now) > 0.04) {
        shown = MonotonicMs() - pressed;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (shown == 0 || std::filesystem::last_write_time(library, error) == written) {
      std::fprintf(stderr, "round %d: the pet did not take the shape or the library was not written\n", round + 1);
      return 1;
    }
    latencies.push_back(shown);
    std::printf("round %d: %.0f ms\n", round + 1, shown);
  }
  std::vector<double> warm(latencies.begin() + 1, latencies.end());
  std::sort(warm.begin(), warm.end());
  if (!warm.empty())
    std::printf("save and apply, key on the dialog's primary button to the pet showing it, warm: median %.0f ms, "
                "worst %.0f ms over %zu rounds\n", warm[warm.size() / 2], warm.back(), warm.size());
  return 0;
}

int Shot(const QString& output, const QString& appearance) {
  const fs::path data = PrivateDataFolder("purrkey-editor-bench");
  SetApplicationFont();
  MainWindow window(SettingsCommandLine{{}, appearance, data});
  WhenEditorShowsACat(window, [&] {
    QTimer::singleShot(800, [&] {
      window.grab().save(output);
      QApplication::quit();
    });
  });
  QTimer::singleShot(120000, [] { QApplication::exit(1); });
  window.show();
  const int result = QApplication::exec();
  window.close();
  fs::remove_all(data);
  return result;
}

int Shots(const QString& folder) { return ShotSeries(folder, QStringLiteral("editor"), {"1", "1.5"}); }

// The preferences page in a window of the given height (its smallest when 0).
int PreferencesShot(const QString& output, const QString& appearance, int height) {
  const fs::path data = PrivateDataFolder("purrkey-editor-bench");
  SetApplicationFont();
  MainWindow window(SettingsCommandLine{{}, appearance, data});
  window.ShowPage(Tab::Preferences);
  window.resize(window.width(), std::max(height, window.minimumHeight()));
  window.show();
  QTimer::singleShot(800, [&] {
    window.grab().save(output);
    QApplication::quit();
  });
  QTimer::singleShot(60000, [] { QApplication::exit(1); });
  const int result = QApplication::exec();
  window.close();
  fs::remove_all(data);
  return result;
}

int PreferencesShots(const QString& folder) {
  fs::create_directories(folder.toStdString());
  for (const int height : {0, 900}) {
    for (const char* appearance : {"Light", "Dark"}) {
      const QString output = folder + QStringLiteral("/preferences-%1-%2.png")
                                          .arg(QString::fromLatin1(appearance).toLower(), height ? QStringLiteral("tall") : QStringLiteral("short"));
      QProcess child;
      child.setProcessChannelMode(QProcess::ForwardedChannels);
      child.start(QApplication::applicationFilePath(),
                  {QStringLiteral("preferences-shot"), output, QString::fromLatin1(appearance), QString::number(height)});
      if (!child.waitForFinished(90000) || child.exitCode() != 0) return 1;
      std::printf("%s\n", output.toUtf8().constData());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  const QString mode = arguments.value(1);
  if (mode == u"drag") return Drag(arguments.size() > 2 ? arguments[2].toDouble() : 5.0);
  if (mode == u"apply") return Apply(arguments.size() > 2 ? arguments[2].toInt() : 6);
  if (mode == u"shot" && arguments.size() > 3) return Shot(arguments[2], arguments[3]);
  if (mode == u"shots" && arguments.size() > 2) return Shots(arguments[2]);
  if (mode == u"preferences-shot" && arguments.size() > 4)
    return PreferencesShot(arguments[2], arguments[3], arguments[4].toInt());
  if (mode == u"preferences-shots" && arguments.size() > 2) return PreferencesShots(arguments[2]);
  std::fprintf(stderr, "usage: purrkey-editor-bench drag [SECONDS] | apply [ROUNDS] | shots OUTDIR | preferences-shots OUTDIR\n");
  return 2;
}
