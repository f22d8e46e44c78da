// The pet among the desktop's services: its tray icon through a StatusNotifierItem watcher or the
// classic tray, its menu in the desktop's colour scheme, the start-at-login item and the Wayland notice.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/app/pet_process.h"
#include "tests/app/window_pixels.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The stand-in desktop of helpers/fake_desktop_services.cpp, on the test's session bus and X server.
class FakeDesktop {
 public:
  // A failed start does not throw but leaves ready() false, so a test asserts ready() before it
  // starts the pet. The helper's first line must be exactly "ready".
  explicit FakeDesktop(const QStringList& arguments) {
    // Errors go straight to the test's own output, which leaves standard output to the lines read
    // below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(FAKE_DESKTOP_SERVICES), arguments);
    ready_ = process_.waitForStarted(10000) && NextLine(10s) == "ready";
  }
  ~FakeDesktop() {
    // Closes the helper's standard input and allows it five seconds to end before it is killed;
    // the last wait collects the killed process.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  bool ready() const { return ready_; }

  // The next line the stand-in prints that starts with `prefix`, or nothing within the timeout.
  std::optional<std::string> WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so lines that don't match are dropped without extending the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<std::string> line = NextLine(deadline - std::chrono::steady_clock::now());
      if (line && line->rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> NextLine(std::chrono::steady_clock::duration timeout) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    // At least 1 ms is passed on: the remaining time can round down to 0 or be negative, and
    // QProcess takes -1 as waiting without limit.
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(static_cast<int>(std::max<long long>(ms, 1)))) return std::nullopt;
    return process_.readLine().trimmed().toStdString();
  }

  QProcess process_;
  bool ready_ = false;
};

// The tooltip title a StatusNotifierItem shows, read from its bus name as a tray host would.
std::optional<std::string> StatusNotifierToolTip(const std::string& service) {
  // QGuiApplication keeps references to argc and argv, so they are static and outlive this call.
  // An application object made by another test is reused, as there can be only one.
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // the bus needs an application object; it lives as long as the tests
  }
  QDBusMessage get = QDBusMessage::createMethodCall(QString::fromStdString(service), QStringLiteral("/StatusNotifierItem"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("ToolTip");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  // The property arrives wrapped in a variant, and its structure has no registered C++ type, so it
  // is unpacked by hand from the raw argument.
  const QDBusArgument toolTip = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
  QString icon, title, text;
  // Fields can only be read in their order: icon name, list of pictures, title, text. The pictures
  // are read and dropped just to reach the title.
  toolTip.beginStructure();
  toolTip >> icon;
  toolTip.beginArray();
  while (!toolTip.atEnd()) {
    int width = 0, height = 0;
    QByteArray pixels;
    toolTip.beginStructure();
    toolTip >> width >> height >> pixels;
    toolTip.endStructure();
  }
  toolTip.endArray();
  toolTip >> title >> text;
  toolTip.endStructure();
  return title.toStdString();
}

// Pixels lie row by row: in a picture 200 wide, (10, 50) is entry 10010. An index past the end
// throws instead of reading stray memory.
std::uint32_t PixelAt(const WindowPixels& pixels, int x, int y) {
  return pixels.rgb.at(static_cast<std::size_t>(y) * pixels.width + x);
}

// The sum of the three channels, 0 to 765, so a limit written as 3 * 80 means an average of 80 per
// channel.
int Lightness(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF); }

// Must name the same config folder that WithConfigHome hands to the pet, or the tests would watch
// a file the pet never writes.
fs::path AutostartEntry(const PetFolders& folders) {
  return folders.root / "config" / "autostart" / "org.purrkey.Purrkey.desktop";
}

Environment WithConfigHome(const PetFolders& folders, Environment environment = {}) {
  environment.emplace_back("XDG_CONFIG_HOME", (folders.root / "config").string());
  return environment;
}

}  // namespace

TEST(DesktopTray, RegistersWithAStatusNotifierWatcherWhenTheDesktopHasOne) {
  // Up before the pet starts and, being declared first, destroyed after it, so the watcher is
  // there for the pet's whole run.
  FakeDesktop desktop({QStringLiteral("--status-notifier-watcher")});
  ASSERT_TRUE(desktop.ready());
  const PetFolders folders = FreshPetFolders("tray-watcher");
  PetProcess pet(folders, {});
  const std::optional<std::string> registered = desktop.WaitForLine("registered ", 30s);
  ASSERT_TRUE(registered) << "the pet's icon never registered with the watcher";
  // What follows the prefix is the bus name to ask, and the pet must still be running to answer.
  EXPECT_EQ(StatusNotifierToolTip(registered->substr(std::string("registered ").size())), "Purrkey · 猫咪桌宠");
}

TEST(DesktopTray, DocksInTheClassicTrayWhenThereIsNoWatcher) {
  FakeDesktop desktop({QStringLiteral("--xembed-tray")});
  ASSERT_TRUE(desktop.ready());
  const PetFolders folders = FreshPetFolders("tray-xembed");
  PetProcess pet(folders, {});
  EXPECT_TRUE(desktop.WaitForLine("docked ", 30s)) << "the pet's icon never asked the tray to dock it";
}

TEST(DesktopMenu, TakesTheDesktopsDarkOrLightScheme) {
  // Each scheme gets its own desktop and its own pet, so nothing is carried over from the dark
  // round to the light one.
  for (const char* scheme : {"1", "2"}) {
    SCOPED_TRACE(scheme[0] == '1' ? "dark" : "light");
    FakeDesktop desktop({QStringLiteral("--color-scheme"), QString::fromLatin1(scheme)});
    ASSERT_TRUE(desktop.ready());
    const PetFolders folders = FreshPetFolders("menu-scheme");
    PetProcess pet(folders, {});
    const std::optional<std::string> window = WaitForPetWindow(pet.pid(), 30s);
    ASSERT_TRUE(window);
    const std::optional<std::string> menu = OpenPetMenu(pet.pid(), *window, 20s);
    ASSERT_TRUE(menu);
    // A window can be found before its content is painted; the pause gives the menu time to draw.
    std::this_thread::sleep_for(300ms);
    const WindowPixels pixels = ReadWindowPixels(*menu);
    // Keeps the sample at x = 10 well inside the menu.
    ASSERT_GT(pixels.width, 40);
    // Inside the rounded frame, left of every item's text.
    const int lightness = Lightness(PixelAt(pixels, 10, pixels.height / 2));
    // The limits lie far apart, so a mid-grey menu, say 128 per channel with a sum of 384, fails
    // under either scheme.
    if (scheme[0] == '1') EXPECT_LT(lightness, 3 * 80);
    else EXPECT_GT(lightness, 3 * 220);
    ShellOutput("xdotool key Escape");
  }
}

TEST(DesktopMenu, StartAtLoginFollowsTheEntryOnDiskEachTimeTheMenuOpens) {
  const PetFolders folders = FreshPetFolders("start-at-login");
  PetProcess pet(folders, {}, WithConfigHome(folders));
  const std::optional<std::string> window = WaitForPetWindow(pet.pid(), 30s);
  ASSERT_TRUE(window);
  // ASSERT_TRUE returns from the enclosing function, which must be void; here it leaves only the
  // lambda.
  const auto chooseStartAtLogin = [&] {
    ASSERT_TRUE(OpenPetMenu(pet.pid(), *window, 20s));
    ShellOutput("xdotool key Down Down Down Return");  // the third item
  };
  // Looks up to 100 times, 100 ms apart, for the entry to appear or to vanish, then reports the
  // state found at the end.
  const auto waitFor = [&](bool present) {
    for (int i = 0; i < 100 && fs::exists(AutostartEntry(folders)) != present; ++i) std::this_thread::sleep_for(100ms);
    return fs::exists(AutostartEntry(folders)) == present;
  };

  chooseStartAtLogin();
  ASSERT_TRUE(waitFor(true)) << "turning it on wrote no entry";
  const std::string entry = ReadWholeText(AutostartEntry(folders));
  // The line breaks on both sides pin the whole line: a quoted absolute path with symbolic links
  // resolved, and no arguments after it.
  EXPECT_NE(entry.find("\nExec=\"" + fs::canonical(PURRKEY_BIN_DIR "/Purrkey").string() + "\"\n"), std::string::npos)
      << entry;

  chooseStartAtLogin();
  ASSERT_TRUE(waitFor(false)) << "turning it off left the entry";

  // Written by someone else while the pet runs: the menu shows it on, so choosing it turns it off.
  fs::create_directories(AutostartEntry(folders).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // menu opens. Its Exec differs from the line checked above, so an entry with other content must
  // count as on too.
  std::ofstream(AutostartEntry(folders)) << "[Desktop Entry]\nType=Application\nExec=Purrkey\n";
  chooseStartAtLogin();
  EXPECT_TRUE(waitFor(false));
  pet.Signal(SIGTERM);
  EXPECT_EQ(pet.Wait(20s), 0);
}

TEST(WaylandSession, TheTypingNoticeComesOnceAndNeverInAnX11Session) {
  // All three runs share these folders, which is how the last one can know that the notice was
  // already given.
  const PetFolders folders = FreshPetFolders("wayland-notice");
  const auto noticeWindows = [](pid_t pid) {
    // Matches visible windows of this process titled exactly Purrkey; empty output means there is
    // none, so xdotool's error text is discarded.
    return ShellOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '^Purrkey$' 2>/dev/null");
  };
  const auto noticeShown = [&](const Environment& environment) {
    PetProcess pet(folders, {}, environment);
    const std::optional<std::string> window = WaitForPetWindow(pet.pid(), 30s);
    EXPECT_TRUE(window);
    std::string shown;
    // Polls 20 times, 100 ms apart, and stops at the first hit; a run without a notice goes
    // through all 20.
    for (int i = 0; i < 20 && shown.empty(); ++i) {
      std::this_thread::sleep_for(100ms);
      shown = noticeWindows(pet.pid());
    }
    // The pet has ended before the next run starts, so two pets never use the shared folders at
    // once.
    pet.Signal(SIGTERM);
    EXPECT_EQ(pet.Wait(20s), 0);
    return !shown.empty();
  };
  // The order matters: the X11 run comes first to show that it neither gives the notice nor uses
  // it up for the Wayland run after it.
  EXPECT_FALSE(noticeShown({{"XDG_SESSION_TYPE", "x11"}}));
  EXPECT_TRUE(noticeShown({{"XDG_SESSION_TYPE", "wayland"}}));
  EXPECT_FALSE(noticeShown({{"XDG_SESSION_TYPE", "wayland"}})) << "the notice is given once";
}
