/*
 * Takes the tray selection over its own Xlib connection, then lets Qt's event loop watch that
 * connection's socket and passes dock requests to the callback as text. Start() must succeed
 * before anything is reported, and reports come only while the event loop runs. The state lives in
 * a struct defined here, which keeps Xlib's types out of the header.
 */
#include "xembed_tray.h"

#include <QObject>
#include <QSocketNotifier>
// After Qt's headers: Xlib's macros would break them.
#include <X11/Xlib.h>

struct XEmbedTray::State {
  std::function<void(const std::string&)> say;
  Display* display = nullptr;
  Window window = 0;
  Atom opcode = 0;
  std::unique_ptr<QSocketNotifier> notifier;

  void Drain() {
    constexpr long kRequestDock = 0;
    // One notification may stand for several events, so the queue is emptied each time; events
    // Xlib has already read would not make the socket readable again.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == opcode && event.xclient.data.l[1] == kRequestDock)
        say("docked " + std::to_string(event.xclient.data.l[2]));
    }
  }
};

XEmbedTray::XEmbedTray(std::function<void(const std::string&)> say) : state_(std::make_unique<State>()) {
  state_->say = std::move(say);
}

XEmbedTray::~XEmbedTray() {
  // The notifier goes first because it watches the descriptor that XCloseDisplay closes.
  state_->notifier.reset();
  if (state_->display != nullptr) XCloseDisplay(state_->display);
}

bool XEmbedTray::Start() {
  State& s = *state_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) return false;
  const Window root = DefaultRootWindow(s.display);
  s.window = XCreateSimpleWindow(s.display, root, -1, -1, 1, 1, 0, 0, 0);
  const Atom selection = XInternAtom(s.display, "_NET_SYSTEM_TRAY_S0", False);
  s.opcode = XInternAtom(s.display, "_NET_SYSTEM_TRAY_OPCODE", False);
  XSetSelectionOwner(s.display, selection, s.window, CurrentTime);
  // XSetSelectionOwner reports no failure, so reading the owner back is how Start() learns whether
  // it won.
  if (XGetSelectionOwner(s.display, selection) != s.window) return false;
  XEvent manager{};
  manager.xclient.type = ClientMessage;
  manager.xclient.window = root;
  manager.xclient.message_type = XInternAtom(s.display, "MANAGER", False);
  manager.xclient.format = 32;
  manager.xclient.data.l[0] = CurrentTime;
  manager.xclient.data.l[1] = static_cast<long>(selection);
  manager.xclient.data.l[2] = static_cast<long>(s.window);
  XSendEvent(s.display, root, False, StructureNotifyMask, &manager);
  XFlush(s.display);
  s.notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(s.display), QSocketNotifier::Read);
  QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [&s] { s.Drain(); });
  return true;
}
