#pragma once
// The characters of the X server's current keyboard layout, from its XKB keymap and the active
// layout group of the core keyboard.
#include <cstdint>
#include <memory>

#include "pet/behaviour/key_label.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_connection_t;

class XkbKeyboardLayout : public KeyboardLayout {
 public:
  // Null when the connection has no XKB.
  static std::unique_ptr<XkbKeyboardLayout> Create(xcb_connection_t* connection);
  ~XkbKeyboardLayout() override;

  // Reads the active group (and the keymap again after MarkMapChanged); call once per batch of
  // keys. Returns false when the server does not answer; the previous state stays.
  bool Refresh();
  void MarkMapChanged() { mapChanged_ = true; }

  char32_t Character(std::uint32_t virtualKey, bool shift) const override;

 private:
  XkbKeyboardLayout(xcb_connection_t* connection, std::int32_t deviceId, xkb_context* context);

  xcb_connection_t* connection_;
  std::int32_t deviceId_;
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* plain_ = nullptr;    // no modifier, the active group
  xkb_state* shifted_ = nullptr;  // Shift, the active group
  bool mapChanged_ = true;
};

// The layout of the X server Qt is connected to; null off X11.
std::unique_ptr<XkbKeyboardLayout> CreateServerKeyboardLayout();
