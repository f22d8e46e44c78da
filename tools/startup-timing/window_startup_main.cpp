// Time from starting the interactive pet to its first presented frame, shader compilation
// included, on the X server of DISPLAY (run it under tests/with-display.sh for a private one).
// Each run starts the pet afresh with its own runtime, data, config and cache folders, waits for
// the pet's top-level window to be mapped, then reads the window back until the cat is on it, and
// ends the pet with SIGTERM. Without --warm-cache every run also starts with an empty GL shader
// cache. purrkey-startup-timing [--runs N] [--warm-cache] [PURRKEY]
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "pet/base/hresult.h"
#include "platform/data_folders.h"
#include "tools/startup-timing/startup_runs.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window counts as showing the cat once this share of its pixels has a colour other than
// black. Until the first present the server shows the new window as opaque black; the first frame
// is transparent around the cat.
constexpr double kCatShare = 0.05;
constexpr auto kRunTimeout = std::chrono::seconds(30);

struct StartupSample {
  double mappedMs = 0;
  double catMs = 0;
  double catShare = 0;
};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // the window may go away while being read

double Milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

std::optional<pid_t> PidOfWindow(Display* display, Window window) {
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::optional<pid_t> pid;
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 1)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return pid;
}

// Share of the window's pixels whose red, green or blue is not 0, whatever their alpha.
double ColouredShare(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return 0;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  std::size_t lit = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  const double share = static_cast<double>(lit) / (static_cast<double>(image->width) * image->height);
  XDestroyImage(image);
  return share;
}

// The first top-level window mapped by `pid` among the events that arrived.
std::optional<Window> TakeMappedWindowOf(Display* display, pid_t pid) {
  std::optional<Window> found;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && !found && PidOfWindow(display, event.xmap.window) == pid)
      found = event.xmap.window;
  }
  return found;
}

bool HasEnded(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

// Both phases give up when the pet ends or the run takes too long.
struct RunClock {
  Clock::time_point start;
  pid_t pid;
  bool ended = false;
  bool GoingOn() { return Clock::now() - start < kRunTimeout && !(ended = ended || HasEnded(pid)); }
  double ElapsedMs() const { return Milliseconds(Clock::now() - start); }
};

std::optional<Window> WaitForMappedWindow(Display* display, RunClock& run) {
  while (run.GoingOn()) {
    if (const std::optional<Window> window = TakeMappedWindowOf(display, run.pid)) return window;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 1);
  }
  return std::nullopt;
}

std::optional<StartupSample> TimeOneStart(Display* display, const std::string& program, const RunFolders& folders) {
  XSync(display, True);  // forget the maps of earlier runs
  RunClock run{Clock::now(), -1};
  run.pid = StartChild(program, {}, folders.Environment());
  std::optional<StartupSample> sample;
  if (const std::optional<Window> window = WaitForMappedWindow(display, run)) {
    const double mappedMs = run.ElapsedMs();
    while (!sample && run.GoingOn()) {
      const double share = ColouredShare(display, *window);
      if (share >= kCatShare) sample = StartupSample{mappedMs, run.ElapsedMs(), share};
    }
  }
  if (!run.ended) {
    kill(run.pid, SIGTERM);
    WaitForChild(run.pid);
  }
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    StartupOptions options = ParseStartupOptions(argc, argv);
    if (options.program.empty()) options.program = (ExecutableFolder() / "Purrkey").string();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      std::fprintf(stderr, "no X display; run under tests/with-display.sh\n");
      return 1;
    }
    XSetErrorHandler(IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    const SharedCache cache(options.warmCache);
    std::vector<double> mapped, cat;
    for (int run = options.warmCache ? 0 : 1; run <= options.runs; ++run) {  // run 0 warms the cache
      RunFolders folders(cache.path());
      const std::optional<StartupSample> sample = TimeOneStart(display, options.program, folders);
      if (!sample) {
        std::fprintf(stderr, "run %d: no cat on the pet's window\n", run);
        return 1;
      }
      if (run == 0) continue;
      std::printf("run %2d  window mapped %7.1f ms  first frame shown %7.1f ms  (%.0f%% of the window drawn)\n",
                  run, sample->mappedMs, sample->catMs, 100 * sample->catShare);
      mapped.push_back(sample->mappedMs);
      cat.push_back(sample->catMs);
    }
    std::printf("median of %d %s-cache starts: window mapped %.1f ms, first frame shown %.1f ms\n", options.runs,
                options.warmCache ? "warm" : "cold", Median(mapped), Median(cat));
    XCloseDisplay(display);
    return 0;
  } catch (const HResultError& error) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(error.code()).c_str());
    return 1;
  }
}
