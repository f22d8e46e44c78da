/*
 * Gives the characters that virtual keys produce in the X server's current layout. Create binds to
 * the core keyboard, and Refresh turns the server's keymap and active group into two fixed states,
 * one bare and one with Shift. Character then looks keys up in those states without a round trip
 * to the server. Before the first Refresh both states are null and Character answers 0.
 */
#include "platform/xkb_layout.h"

#include <QGuiApplication>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <vector>

#include "platform/x11_input_keys.h"

namespace {
// X key codes lie 8 above evdev codes: the A key is 30 in evdev and 38 in X.
constexpr xkb_keycode_t kXKeyCodeOffset = 8;

// The caller owns the result, which may be null. The group goes in as the locked layout with the
// other two layout parts at 0, so it is also the effective one.
xkb_state* StateWith(xkb_keymap* keymap, xkb_mod_mask_t modifiers, xkb_layout_index_t group) {
  xkb_state* state = xkb_state_new(keymap);
  if (state) xkb_state_update_mask(state, modifiers, 0, 0, 0, 0, group);
  return state;
}
}  // namespace

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::Create(xcb_connection_t* connection) {
  if (!connection || !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                  XKB_X11_MIN_MINOR_XKB_VERSION,
                                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                                  nullptr, nullptr))
    return nullptr;
  const std::int32_t deviceId = xkb_x11_get_core_keyboard_device_id(connection);
  if (deviceId < 0) return nullptr;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context) return nullptr;
  return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(connection, deviceId, context));
}

XkbKeyboardLayout::XkbKeyboardLayout(xcb_connection_t* connection, std::int32_t deviceId, xkb_context* context)
    : connection_(connection), deviceId_(deviceId), context_(context) {}

XkbKeyboardLayout::~XkbKeyboardLayout() {
  xkb_state_unref(plain_);
  xkb_state_unref(shifted_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

bool XkbKeyboardLayout::Refresh() {
  xkb_keymap* keymap = keymap_;
  if (mapChanged_ || !keymap) {
    keymap = xkb_x11_keymap_new_from_device(context_, connection_, deviceId_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
  } else {
    // Takes a second reference to the kept keymap, because the unref of keymap_ below would
    // otherwise free the one being stored again.
    xkb_keymap_ref(keymap);
  }
  // Needed only to learn the active group. If it fails, no member has changed yet and mapChanged_
  // still holds, so the next call tries again.
  xkb_state* server = xkb_x11_state_new_from_device(keymap, connection_, deviceId_);
  if (!server) {
    xkb_keymap_unref(keymap);
    return false;
  }
  const xkb_layout_index_t group = xkb_state_serialize_layout(server, XKB_STATE_LAYOUT_EFFECTIVE);
  xkb_state_unref(server);

  const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  // An index becomes a bit: index 0 gives mask 1, index 3 gives 8. A keymap without Shift gives 0,
  // which makes both states alike.
  const xkb_mod_mask_t shift = shiftIndex == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << shiftIndex;
  xkb_state_unref(plain_);
  xkb_state_unref(shifted_);
  plain_ = StateWith(keymap, 0, group);
  shifted_ = StateWith(keymap, shift, group);
  xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  mapChanged_ = false;
  return plain_ && shifted_;
}

char32_t XkbKeyboardLayout::Character(std::uint32_t virtualKey, bool shift) const {
  xkb_state* state = shift ? shifted_ : plain_;
  const std::vector<std::uint32_t> codes = EvdevCodesOfVirtualKey(virtualKey);
  if (!state || codes.empty()) return 0;
  // When several physical keys share a virtual key, the first one decides.
  return xkb_state_key_get_utf32(state, codes.front() + kXKeyCodeOffset);
}

std::unique_ptr<XkbKeyboardLayout> CreateServerKeyboardLayout() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? XkbKeyboardLayout::Create(x11->connection()) : nullptr;
}
