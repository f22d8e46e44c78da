// Counts how often the top-level windows of one process change on the X display, over a given
// number of seconds: every present of a GL window reaches the server as damage. Prints the count.
// purrkey-window-frames PID SECONDS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The bits of a resource id that one client numbers its windows with, on a server with the
// default limit of 256 clients (the Xvfb servers the benchmark starts); the bits above name the
// client.
constexpr XID kClientResourceBits = 0x1FFFFF;

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

long PidOfWindow(Display* display, Window window) {
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return pid;
}

// Viewable children of the root made by pid's X connection: the windows of the client that set
// _NET_WM_PID to pid on any of its windows (Qt sets it on its group leader only).
std::set<Window> WindowsOf(Display* display, long pid) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::set<Window> found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return found;
  const XID clientMask = ~kClientResourceBits;
  std::set<XID> owners;
  for (unsigned i = 0; i < count; ++i)
    if (PidOfWindow(display, children[i]) == pid) owners.insert(children[i] & clientMask);
  std::set<Window> viewable;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
      viewable.insert(children[i]);
  }
  if (children != nullptr) XFree(children);
  for (Window window : viewable)
    if (owners.count(window & clientMask) != 0) found.insert(window);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: purrkey-window-frames PID SECONDS\n");
    return 2;
  }
  const long pid = std::strtol(argv[1], nullptr, 10);
  const double seconds = std::strtod(argv[2], nullptr);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }
  const std::set<Window> windows = WindowsOf(display, pid);
  if (windows.empty()) {
    std::fprintf(stderr, "process %ld has no window on the display\n", pid);
    return 1;
  }
  for (Window window : windows) XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  long frames = 0;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != eventBase + XDamageNotify) continue;
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      XDamageSubtract(display, damage.damage, None, None);
      ++frames;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 5);
  }
  std::printf("%ld\n", frames);
  XCloseDisplay(display);
  return 0;
}
