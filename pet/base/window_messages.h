#pragma once
// Message numbers of the pet window. Qt events of the window, tray clicks, session and power
// notifications and requests from other processes all arrive as these numbers.
#include <cstdint>

using WindowMessage = std::uint32_t;
using WParam = std::uint64_t;
using LParam = std::int64_t;
using LResult = std::int64_t;

constexpr WindowMessage WM_NULL = 0x0000;
constexpr WindowMessage WM_CLOSE = 0x0010;
constexpr WindowMessage WM_PAINT = 0x000F;
constexpr WindowMessage WM_ERASEBKGND = 0x0014;
constexpr WindowMessage WM_COPYDATA = 0x004A;
constexpr WindowMessage WM_DISPLAYCHANGE = 0x007E;
constexpr WindowMessage WM_INPUT = 0x00FF;
constexpr WindowMessage WM_MOUSEMOVE = 0x0200;
constexpr WindowMessage WM_LBUTTONDOWN = 0x0201;
constexpr WindowMessage WM_LBUTTONUP = 0x0202;
constexpr WindowMessage WM_LBUTTONDBLCLK = 0x0203;
constexpr WindowMessage WM_RBUTTONUP = 0x0205;
constexpr WindowMessage WM_POWERBROADCAST = 0x0218;
constexpr WindowMessage WM_CAPTURECHANGED = 0x0215;
constexpr WindowMessage WM_DPICHANGED = 0x02E0;
constexpr WindowMessage WM_WTSSESSION_CHANGE = 0x02B1;

constexpr WindowMessage WM_APP = 0x8000;
constexpr WindowMessage WM_PET_TRAY = WM_APP + 1;             // lParam: the mouse message
constexpr WindowMessage WM_RESIZE_EDITOR_APPLY = WM_APP + 2;
constexpr WindowMessage WM_RESIZE_EDITOR_END = WM_APP + 3;    // wParam nonzero: keep the new size
constexpr WindowMessage WM_RESIZE_EDITOR_PRESS = WM_APP + 4;
constexpr WindowMessage WM_PET_STATE = WM_APP + 40;
constexpr WindowMessage WM_PET_ACTIVE_SKIN = WM_APP + 41;
constexpr WindowMessage WM_SETTINGS_SHOW_PAGE = WM_APP + 42;
constexpr WindowMessage WM_PET_SHAPE_VALUE = WM_APP + 43;
constexpr WindowMessage WM_PET_RENDERED_SKIN = WM_APP + 44;

// Registered messages live in 0xC000..0xFFFF. The show request travels on its own socket named
// after its registration name, so one fixed number in that range stands for it.
constexpr WindowMessage WM_PET_SHOW = 0xC0A1;

// WM_WTSSESSION_CHANGE codes.
constexpr WParam WTS_CONSOLE_CONNECT = 0x1;
constexpr WParam WTS_CONSOLE_DISCONNECT = 0x2;
constexpr WParam WTS_REMOTE_CONNECT = 0x3;
constexpr WParam WTS_REMOTE_DISCONNECT = 0x4;
constexpr WParam WTS_SESSION_LOCK = 0x7;
constexpr WParam WTS_SESSION_UNLOCK = 0x8;

// WM_POWERBROADCAST events.
constexpr WParam PBT_APMSUSPEND = 0x4;
constexpr WParam PBT_APMRESUMESUSPEND = 0x7;
constexpr WParam PBT_APMRESUMEAUTOMATIC = 0x12;
constexpr WParam PBT_POWERSETTINGCHANGE = 0x8013;

struct PowerSettingGuid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
  bool operator==(const PowerSettingGuid&) const = default;
};

// {2B84C20E-AD23-4DDF-93DB-05FFBD7EFCA5}
constexpr PowerSettingGuid GUID_SESSION_DISPLAY_STATUS = {
    0x2B84C20E, 0xAD23, 0x4DDF, {0x93, 0xDB, 0x05, 0xFF, 0xBD, 0x7E, 0xFC, 0xA5}};

// What lParam of PBT_POWERSETTINGCHANGE points to.
struct PowerBroadcastSetting {
  PowerSettingGuid powerSetting;
  std::uint32_t dataLength;
  std::uint8_t data[4];
};

// What lParam of WM_INPUT points to here: one raw event from the global input source.
struct RawInputEvent {
  bool keyboard = false;
  std::uint32_t virtualKey = 0;  // keyboard: the specific virtual key
  bool down = false;
  std::uint32_t pressed = 0;     // mouse: buttons that went down (bit 0 left, bit 1 right)
  std::uint32_t released = 0;
  bool moved = false;
};

// Client-area pointer positions are packed as in the mouse messages: x low word, y high word.
constexpr LParam PackPointerPosition(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}
constexpr int PointerX(LParam lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
constexpr int PointerY(LParam lParam) { return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF); }
