/*
 * Connects the input logic to the system: raw X11 keys and mouse, the pointer, the window and the
 * key labels. PetInputHost answers what InputState asks for and passes wake-ups on to the app. Raw
 * events take the other direction, through the pet's event handler into InputState. FlushKeyInk
 * runs after the pet's update and turns queued key presses into labels on the layer that the host
 * lends to the renderer.
 */
#include "pet/app/pet_input.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

#include "pet/app/pet_app.h"
#include "pet/app/pet_events.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/input_host.h"
#include "pet/behaviour/input_state.h"
#include "pet/render/key_ink_layer.h"
#include "pet/render/pet_state.h"
#include "platform/frame_clock.h"
#include "platform/key_ink_atlas_image.h"
#include "platform/pet_window.h"
#include "platform/screen.h"
#include "platform/x11_input.h"
#include "platform/xkb_layout.h"

namespace {

ScreenRect ToScreenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// Without XKB only the keys whose labels do not depend on the layout get one.
class NoLayoutCharacters : public KeyboardLayout {
 public:
  char32_t Character(std::uint32_t, bool) const override { return 0; }
};

class PetInputHost : public InputHost {
 public:
  // Needs the pet and its renderer to exist already. If raw input cannot be opened the pet still
  // runs, and the methods below treat the empty rawInput_ as no devices.
  explicit PetInputHost(PetApp& app)
      : app_(app),
        layout_(CreateServerKeyboardLayout()),
        keyInk_([] { return FrameClockNow(); }, LoadKeyInkAtlas, app.activeSkin.keyInk) {
    // Raw keys and mouse events go straight to the pet's event handler.
    if (Failed(X11RawInput::Open(PetEventsTo(app), [this] { KeyboardMapChanged(); }, rawInput_))) rawInput_.reset();
    app_.pet->renderer->SetPresentLayer(&keyInk_);
  }
  ~PetInputHost() override {
    // The renderer holds the address of keyInk_, a member of this object, so it has to let go
    // before the member is destroyed.
    if (app_.pet) app_.pet->renderer->SetPresentLayer(nullptr);
  }

  KeyInkLayer& keyInk() { return keyInk_; }

  // The layout of the moment, read once for a batch of labels.
  const KeyboardLayout& CurrentLayout() {
    // Static because the function returns a reference, which has to stay valid after the call.
    static const NoLayoutCharacters none;
    if (!layout_ || !layout_->Refresh()) return none;
    return *layout_;
  }

  bool FollowKeyboard() const override { return app_.preferences.followKeyboard; }
  bool KeyInkEnabled() const override { return app_.preferences.keyInk; }
  bool PetActive() const override { return app_.shownAndRunning(); }
  bool LoopRunning() const override { return app_.running; }
  double Now() const override { return FrameClockNow(); }

  HRESULT RegisterRawInput(RawDeviceChange mouse, RawDeviceChange keyboard) override {
    if (rawInput_) return rawInput_->Register(mouse, keyboard);
    // With no raw input, only switching a device on fails. A mouse change to on gives E_FAIL; a
    // keyboard change to off gives S_OK, as nothing was registered.
    return (mouse.change && mouse.on) || (keyboard.change && keyboard.on) ? E_FAIL : S_OK;
  }
  bool IsKeyDown(std::uint32_t virtualKey) override { return rawInput_ && rawInput_->IsKeyDown(virtualKey); }

  std::optional<ScreenPoint> CursorPosition() override {
    const std::optional<QPoint> pointer = PointerPosition();
    if (!pointer) return std::nullopt;
    return ScreenPoint{pointer->x(), pointer->y()};
  }
  ScreenRect VirtualScreen() override { return ToScreenRect(VirtualScreenRect()); }
  ScreenRect ClientArea() override { return ToScreenRect(app_.window->DeviceGeometry()); }
  ScreenPoint WindowOrigin() override {
    const QPoint origin = app_.window->DeviceGeometry().topLeft();
    return {origin.x(), origin.y()};
  }
  std::int32_t DragDistance() override {
    // Qt gives the distance in logical pixels, while positions here are device pixels: 10 at a
    // ratio of 1.5 becomes 15.
    return static_cast<std::int32_t>(
        std::lround(QGuiApplication::styleHints()->startDragDistance() * app_.window->devicePixelRatio()));
  }
  void MoveWindow(ScreenPoint origin) override { app_.window->MoveTo(QPoint(origin.x, origin.y)); }
  void FitToMonitor() override { ::FitToMonitor(app_, false); }
  void SetCapture() override { app_.window->SetCapture(); }
  void ReleaseCapture() override {
    // Releases only a capture that the window still holds.
    if (app_.window->HasCapture()) app_.window->ReleaseCapture();
  }

  void KeepAwake(double seconds) override { ::KeepAwake(app_, seconds); }
  void FrameDueNow() override { ::FrameDueNow(app_); }
  void ClearKeyInkLabels() override { keyInk_.Clear(); }

 private:
  void KeyboardMapChanged() {
    // Only marks the layout as outdated; CurrentLayout refreshes it for the next batch of labels.
    if (layout_) layout_->MarkMapChanged();
  }

  PetApp& app_;
  std::unique_ptr<XkbKeyboardLayout> layout_;
  KeyInkLayer keyInk_;
  // Declared last so that it is destroyed first: its callback uses this object and layout_.
  std::unique_ptr<X11RawInput> rawInput_;
};

// CreatePetInput makes the host, so it is always this one.
PetInputHost& HostOf(PetApp& app) { return static_cast<PetInputHost&>(*app.inputHost); }

}  // namespace

void CreatePetInput(PetApp& app) {
  // The host comes first because InputState is built on it; PetApp's destructor takes them down
  // the other way round.
  app.inputHost = std::make_unique<PetInputHost>(app);
  app.input = std::make_unique<InputState>(*app.inputHost);
}

void FlushKeyInk(PetApp& app) {
  PetInputHost& host = HostOf(app);
  KeyInkLayer& layer = host.keyInk();
  // The layout is passed as a function, so it is refreshed only if Flush asks for it.
  const int made = layer.Flush(
      app.input->KeyInk(), [&host]() -> const KeyboardLayout& { return host.CurrentLayout(); },
      app.pet->frameState.current);
  // New labels need frames for as long as they live. RunFrameTick calls this before
  // ScheduleNextFrame, so the extended awake time already counts for the frame just rendered.
  if (made > 0) KeepAwake(app, kKeyInkLifetime);
  // A frame the renderer skipped as unchanged still has to show the labels move.
  if (layer.NeedsPresent() && !app.pet->renderer->lastFrame().rendered)
    ThrowIfFailed(app.pet->renderer->PresentLastFrame());
}

// Valid only after CreatePetInput, since it dereferences the host.
void ClearKeyInk(PetApp& app) { HostOf(app).keyInk().Clear(); }
