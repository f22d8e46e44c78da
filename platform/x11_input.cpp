/*
 * Reads XInput 2 raw events from a private X connection and turns them into pet events. Open
 * checks the extensions and builds the object, Register chooses the devices, and the socket
 * notifier runs ReadEvents when the connection has data. Calls that wait for a reply can move
 * events into Xlib's own queue, where the notifier does not see them, so SelectEvents and
 * IsKeyDown both schedule a later read. The mouse_ and keyboard_ flags build the selection and
 * also filter events as they are read.
 */
#include "platform/x11_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "platform/x11_input_keys.h"

namespace {
constexpr int kXKeyCodeOffset = 8;  // X key codes are evdev codes + 8

// Xlib reports request errors through one process-wide handler; selection failures are
// recorded here while a request is checked.
int g_requestError = 0;
// Xlib's default handler would end the process on a request error; this one keeps the code for
// SelectEvents to test.
int RecordError(Display*, XErrorEvent* event) {
  g_requestError = event->error_code;
  return 0;
}
}  // namespace

HRESULT X11RawInput::Open(PetEventSink sink, std::function<void()> mapChanged, std::unique_ptr<X11RawInput>& input) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return E_FAIL;
  int opcode = 0, event = 0, error = 0;
  // The query takes the version wanted here and replaces it with the one the server offers, which
  // is then compared with 2.2.
  int major = 2, minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
    XCloseDisplay(display);
    return E_FAIL;
  }
  int xkbOpcode = 0, xkbEvent = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
  if (XkbQueryExtension(display, &xkbOpcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
    const unsigned int mapChanges = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, mapChanges, mapChanges);
  } else {
    // Event types are not negative, so -1 makes ReadEvents skip the keyboard-map test when XKB is
    // absent.
    xkbEvent = -1;
  }
  input.reset(new X11RawInput(std::move(sink), std::move(mapChanged), display, opcode, xkbEvent));
  return S_OK;
}

X11RawInput::X11RawInput(PetEventSink sink, std::function<void()> mapChanged, Display* display, int xinputOpcode,
                         int xkbEventBase)
    : sink_(std::move(sink)),
      mapChanged_(std::move(mapChanged)),
      display_(display),
      xinputOpcode_(xinputOpcode),
      xkbEventBase_(xkbEventBase),
      notifier_(ConnectionNumber(display), QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, [this] { ReadEvents(true); });
  // Sends the XKB selection made in Open, which may still be in the output buffer.
  XFlush(display_);
}

X11RawInput::~X11RawInput() {
  // The notifier must stop watching the socket before XCloseDisplay closes it.
  notifier_.setEnabled(false);
  XCloseDisplay(display_);
}

HRESULT X11RawInput::Register(RawDeviceChange mouse, RawDeviceChange keyboard) {
  // SelectEvents reads the flags, so they change first and are put back on failure.
  const bool oldMouse = mouse_, oldKeyboard = keyboard_;
  if (mouse.change) mouse_ = mouse.on;
  if (keyboard.change) keyboard_ = keyboard.on;
  const HRESULT hr = SelectEvents();
  if (Failed(hr)) {
    mouse_ = oldMouse;
    keyboard_ = oldKeyboard;
    return hr;
  }
  if (!mouse_ && !keyboard_) ReadEvents(false);
  return S_OK;
}

HRESULT X11RawInput::SelectEvents() {
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (keyboard_) {
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
  }
  if (mouse_) {
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
  }
  // With both flags off the mask is all zeros, which deselects everything.
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  // This sync lets errors of earlier requests reach the previous handler. The one after the
  // selection waits until the server has processed it, so its error arrives while RecordError is
  // still installed.
  XSync(display_, False);
  g_requestError = 0;
  auto* previous = XSetErrorHandler(RecordError);
  const Status status = XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  XSync(display_, False);
  XSetErrorHandler(previous);
  ReadEventsLater();  // the syncs may have queued events the socket no longer signals
  if (status != Success || g_requestError != 0) return E_FAIL;
  return S_OK;
}

bool X11RawInput::IsKeyDown(std::uint32_t virtualKey) {
  char keys[32] = {};
  XQueryKeymap(display_, keys);
  ReadEventsLater();
  // The server returns 256 bits, one per key code. KEY_A is evdev 30, so X code 38: byte 4, bit 6.
  // Any one of the codes being down is enough.
  for (std::uint32_t evdev : EvdevCodesOfVirtualKey(virtualKey)) {
    const std::uint32_t code = evdev + kXKeyCodeOffset;
    if (code < 256 && (keys[code / 8] >> (code % 8)) & 1) return true;
  }
  return false;
}

void X11RawInput::ReadEventsLater() {
  // QueuedAlready counts events without touching the socket. The queued call keeps the sink from
  // running inside Register or IsKeyDown.
  if (XEventsQueued(display_, QueuedAlready) > 0)
    QMetaObject::invokeMethod(this, [this] { ReadEvents(true); }, Qt::QueuedConnection);
}

void X11RawInput::ReadEvents(bool deliverInput) {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (xkbEventBase_ >= 0 && event.type == xkbEventBase_) {
      mapChanged_();
      continue;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xinputOpcode_ || !XGetEventData(display_, cookie))
      continue;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    // The type and detail are copied out because raw points into data that XFreeEventData
    // releases.
    const int type = cookie->evtype;
    const int detail = raw->detail;
    XFreeEventData(display_, cookie);
    // When draining, input is discarded here, after its event data has been freed; keyboard-map
    // changes above are still reported.
    if (!deliverInput) continue;
    switch (type) {
      case XI_RawKeyPress:
      case XI_RawKeyRelease:
        // The flag drops keys still queued from before the keyboard was deselected. Detail 38
        // becomes evdev 30 and reaches the sink as 'A'.
        if (keyboard_ && detail >= kXKeyCodeOffset)
          sink_(PetEvent::RawKey(VirtualKeyFromEvdev(static_cast<std::uint32_t>(detail - kXKeyCodeOffset)),
                                 type == XI_RawKeyPress));
        break;
      case XI_RawButtonPress:
      case XI_RawButtonRelease: {
        // Buttons 1 and 3 are left and right; the wheel and other buttons are not looked at.
        const std::uint32_t button = detail == 1 ? kLeftButton : detail == 3 ? kRightButton : 0u;
        // The first argument carries a pressed button and the second a released one: a left press
        // gives kLeftButton, 0.
        if (mouse_ && button != 0)
          sink_(PetEvent::RawMouse(type == XI_RawButtonPress ? button : 0, type == XI_RawButtonRelease ? button : 0,
                                   false));
        break;
      }
      case XI_RawMotion:
        if (mouse_) sink_(PetEvent::RawMouse(0, 0, true));
        break;
      default:
        break;
    }
  }
}
