// Time from starting the interactive pet to its first presented frame, shader compilation
// included, on the X server of DISPLAY (run it under tests/with-display.sh for a private one).
// Each run starts the pet afresh with its own runtime, data, config and cache folders, waits for
// the pet's top-level window to be mapped, then reads the window back until the cat is on it, and
// ends the pet with SIGTERM. Without --warm-cache every run also starts with an empty GL shader
// cache. Each run also gives the pet's peak resident memory (VmHWM) when its first frame is seen,
// and with --hold S the peak over S more seconds, which take in the programs the first partial
// frames link, and the resident memory at their end. purrkey-startup-timing [--runs N] [--warm-cache] [--hold S] [PURRKEY]
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  double peakMb = 0;      // when the cat was seen
  double heldPeakMb = 0;  // after the hold
  double heldMb = 0;      // resident at the end of the hold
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

// A figure in kB of /proc/PID/status ("VmHWM:", the peak resident set, say) in MB; 0 when it
// cannot be read.
double StatusMb(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::atof(line.c_str() + field.size()) / 1024;
  return 0;
}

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

std::optional<StartupSample> TimeOneStart(Display* display, const std::string& program, const RunFolders& folders,
                                          double holdSeconds) {
  XSync(display, True);  // forget the maps of earlier runs
  RunClock run{Clock::now(), -1};
  run.pid = StartChild(program, {}, folders.Environment());
  std::optional<StartupSample> sample;
  if (const std::optional<Window> window = WaitForMappedWindow(display, run)) {
    const double mappedMs = run.ElapsedMs();
    while (!sample && run.GoingOn()) {
      const double share = ColouredShare(display, *window);
      if (share >= kCatShare) sample = StartupSample{mappedMs, run.ElapsedMs(), share, StatusMb(run.pid, "VmHWM:")};
    }
  }
  if (sample && holdSeconds > 0) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(holdSeconds));
    while (Clock::now() < end && !(run.ended = run.ended || HasEnded(run.pid))) poll(nullptr, 0, 20);
    if (!run.ended) {
      sample->heldPeakMb = StatusMb(run.pid, "VmHWM:");
      sample->heldMb = StatusMb(run.pid, "VmRSS:");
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
    double holdSeconds = 0;
    std::vector<char*> arguments;  // without --hold S, which only this timer knows
    for (int i = 0; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--hold" && i + 1 < argc && (holdSeconds = std::atof(argv[i + 1])) > 0)
        ++i;
      else
        arguments.push_back(argv[i]);
    }
    StartupOptions options = ParseStartupOptions(static_cast<int>(arguments.size()), arguments.data());
    if (options.program.empty()) options.program = (ExecutableFolder() / "Purrkey").string();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      std::fprintf(stderr, "no X display; run under tests/with-display.sh\n");
      return 1;
    }
    XSetErrorHandler(IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    const SharedCache cache(options.warmCache);
    std::vector<double> mapped, cat, peak, heldPeak;
    for (int run = options.warmCache ? 0 : 1; run <= options.runs; ++run) {  // run 0 warms the cache
      RunFolders folders(cache.path());
      const std::optional<StartupSample> sample = TimeOneStart(display, options.program, folders, holdSeconds);
      if (!sample) {
        std::fprintf(stderr, "run %d: no cat on the pet's window\n", run);
        return 1;
      }
      if (run == 0) continue;
      std::printf("run %2d  window mapped %7.1f ms  first frame shown %7.1f ms  (%.0f%% of the window drawn)"
                  "  peak RSS %.1f MB",
                  run, sample->mappedMs, sample->catMs, 100 * sample->catShare, sample->peakMb);
      if (holdSeconds > 0)
        std::printf(", %.1f MB after %.0f s more (resident then %.1f MB)", sample->heldPeakMb, holdSeconds,
                    sample->heldMb);
      std::printf("\n");
      mapped.push_back(sample->mappedMs);
      cat.push_back(sample->catMs);
      peak.push_back(sample->peakMb);
      heldPeak.push_back(sample->heldPeakMb);
    }
    std::printf("median of %d %s-cache starts: window mapped %.1f ms, first frame shown %.1f ms, peak RSS %.1f MB",
                options.runs, options.warmCache ? "warm" : "cold", Median(mapped), Median(cat), Median(peak));
    if (holdSeconds > 0) std::printf(", %.1f MB with the hold", Median(heldPeak));
    std::printf("\n");
    XCloseDisplay(display);
    return 0;
  } catch (const HResultError& error) {
    std::fprintf(stderr, "%s\n", FormatFailureMessage(error.code()).c_str());
    return 1;
  }
}
