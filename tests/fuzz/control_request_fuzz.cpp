// Control-channel requests as the pet answers them: any bytes from the settings process the pet
// started, decoded and dispatched to a pet stand-in that accepts every change.
#include "pet/link/control_dispatch.h"

namespace {

constexpr pid_t kSettings = 4242;

// Stands in for the pet by keeping the skin, shape and choice in its own fields, so what one call
// stores the getters return later in the same request.
class AcceptingHost : public ControlHost {
 public:
  bool Answering() const override { return true; }
  std::optional<pid_t> LaunchedSettingsProcess() override { return kSettings; }
  PetSwitches Switches() const override { return {}; }
  const SkinChoice& Choice() const override { return choice_; }
  int LastRequestedPage() const override { return 1; }
  const Skin& RenderedSkin() const override { return skin_; }
  const Shape& LiveShape() const override { return shape_; }
  // Two skins that differ only in id, plus a replacement from "old-red" to "red", let a request
  // name a present id, a replaced one or an unknown one.
  SkinSet LoadSkins() override {
    SkinSet set;
    set.skins = {ClassicSkin(), ClassicSkin()};
    set.skins[1].id = u"red";
    set.replacements[u"old-red"] = u"red";
    return set;
  }
  // An empty shape leaves the live shape as it was, and choice_ changes only through SaveChoice or
  // AdoptShape.
  HRESULT SwitchSkin(const Skin& record, const std::optional<Shape>& shape, const std::u16string& picked) override {
    skin_ = record;
    if (shape) shape_ = *shape;
    return S_OK;
  }
  bool SaveChoice(const SkinChoice& next) override {
    choice_ = next;
    return true;
  }
  void AdoptShape(const SkinChoice& next) override { choice_ = next; }
  bool SetOption(int option, bool on) override { return true; }
  bool OpenResizeEditor() override { return true; }

 private:
  SkinChoice choice_;
  Skin skin_ = ClassicSkin();
  Shape shape_ = DefaultShape();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<ControlFrame> frame = DecodeControlFrame(std::span<const std::uint8_t>(data, size));
  if (!frame) return 0;
  // A new host for each input keeps state from leaking between inputs, so a failure repeats from
  // its bytes alone.
  AcceptingHost host;
  AnswerControlRequest({*frame, kSettings}, host);
  return 0;
}
