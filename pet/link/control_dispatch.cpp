/*
 * Turns one control request into one integer answer. AnswerControlRequest requires the host to be
 * answering, then splits on the message: a copy-data frame must come from the launched settings
 * process, is decoded by CopyDataText and goes to RunCommand, while a query must carry no bytes
 * and only reads the host. Nothing is remembered here between requests; the pet's state is read
 * and changed through ControlHost alone. A refusal at any step ends in 0.
 */
#include "pet/link/control_dispatch.h"

#include <optional>
#include <string>

namespace {

// kRunning goes in unconditionally, so a pet with every switch off still answers differently from
// a refused request. The two page bits exclude each other, and a page other than 1 or 2 sets
// neither.
std::int64_t StateWord(ControlHost& host) {
  const PetSwitches switches = host.Switches();
  std::uint32_t state = pet_state_bit::kRunning;
  if (switches.top) state |= pet_state_bit::kTopmost;
  if (switches.office) state |= pet_state_bit::kLowLoad;
  if (switches.keyInk) state |= pet_state_bit::kKeyInk;
  if (switches.followKeyboard) state |= pet_state_bit::kFollowKeyboard;
  if (host.LastRequestedPage() == 1) state |= pet_state_bit::kGalleryRequested;
  if (host.LastRequestedPage() == 2) state |= pet_state_bit::kShapeEditorRequested;
  return state;
}

// The gallery entry in use: the personal skin while its base skin is the one on screen.
std::u16string_view ActiveSkinId(ControlHost& host) {
  // The returned view points into strings the host owns, so it must be used up before the choice
  // or the rendered skin changes.
  const SkinChoice& choice = host.Choice();
  const std::u16string& rendered = host.RenderedSkin().id;
  return !choice.picked.empty() && rendered == choice.skin ? std::u16string_view(choice.picked) : rendered;
}

std::int64_t ShapeValue(ControlHost& host, std::uint64_t index, bool skinOwn) {
  if (index >= kShapeParameterCount) return 0;
  const Shape& shape = skinOwn ? host.RenderedSkin().shape : host.LiveShape();
  // The added 1 keeps a real value of 0 apart from the 0 of a bad index: a parameter of 0 answers
  // 1, and one of 50 answers 51.
  return std::int64_t{shape[index]} + 1;
}

std::optional<bool> SwitchText(std::u16string_view text) {
  if (text == u"1") return true;
  if (text == u"0") return false;
  return std::nullopt;
}

bool SelectSkin(ControlHost& host, std::u16string_view id) {
  // Keeps the catalogue alive for as long as `record` refers into it.
  const SkinSet skins = host.LoadSkins();
  const Skin& record = FindSkin(skins, id);
  // The lookup yields a record even for an unknown id, so the ids are compared before anything is
  // switched.
  return record.id == id && Succeeded(host.SwitchSkin(record, std::nullopt, {}));
}

// "id|base|shape": a personal skin (or the base skin itself) drawn as the base skin with a shape.
bool ApplySkin(ControlHost& host, std::u16string_view text) {
  // In "a|b|s" the bars stand at 1 and 3, so the id is "a", the base is the single character from
  // 2, and the shape is "s".
  const std::size_t first = text.find(u'|');
  if (first == std::u16string_view::npos) return false;
  const std::size_t second = text.find(u'|', first + 1);
  if (second == std::u16string_view::npos) return false;
  const std::u16string_view id = text.substr(0, first);
  const std::u16string_view base = text.substr(first + 1, second - first - 1);
  if (!IsValidSkinId(base) || (id != base && !IsPersonalSkinId(id))) return false;
  const std::optional<Shape> shape = ParseShapeText(text.substr(second + 1), true);
  if (!shape) return false;
  const SkinSet skins = host.LoadSkins();
  const Skin& record = FindSkin(skins, base);
  if (record.id == kClassicSkinId && base != kClassicSkinId) return false;  // not in the catalogue
  // An empty pick means the base skin itself, with no personal skin over it.
  const std::u16string picked = id == base ? std::u16string() : std::u16string(id);
  return Succeeded(host.SwitchSkin(record, *shape, picked));
}

// A new shape for the skin on screen, which becomes the preferred skin.
bool SetShape(ControlHost& host, std::u16string_view text) {
  const std::optional<Shape> shape = ParseShapeText(text, false);
  if (!shape) return false;
  const Skin& rendered = host.RenderedSkin();
  SkinChoice next = host.Choice();
  // A personal pick belongs to the base skin stored with it. When another skin is on screen the
  // pick would be paired with the wrong base, so it is dropped before `skin` is overwritten.
  if (next.skin != rendered.id) next.picked.clear();
  next.skin = rendered.id;
  next.shape = *shape;
  // A personal skin counts as custom whatever its shape; a plain one does so only when the new
  // shape differs from its own.
  next.custom = !next.picked.empty() || next.shape != rendered.shape;
  // Saving comes before showing, so a failed write leaves both the screen and the current choice
  // as they were.
  if (!host.SaveChoice(next)) return false;
  host.AdoptShape(next);
  return true;
}

bool RunCommand(ControlHost& host, std::int64_t command, std::u16string_view text) {
  switch (command) {
    case control_command::kSelectSkin: return SelectSkin(host, text);
    case control_command::kApplySkin: return ApplySkin(host, text);
    case control_command::kSetShape: return SetShape(host, text);
    case control_command::kOpenResizeEditor: return text == u"1" && host.OpenResizeEditor();
    case control_command::kOptionTopmost:
    case control_command::kOptionLowLoad:
    case control_command::kOptionKeyInk:
    case control_command::kOptionFollowKeyboard: {
      // `on` tests that the text was "1" or "0", not which one: "0" still reaches SetOption, with
      // false. The command number doubles as the option number.
      const std::optional<bool> on = SwitchText(text);
      return on && host.SetOption(static_cast<int>(command), *on);
    }
    default: return false;
  }
}

// Commands come only from the settings process the pet started, sent from one of its windows.
bool FromLaunchedSettings(const ControlRequest& request, ControlHost& host) {
  const std::optional<pid_t> launched = host.LaunchedSettingsProcess();
  // Without a running settings process, or with an id that is not positive, no sender can match. A
  // zero wParam, meaning no sending window, is refused too.
  return launched && *launched > 0 && request.peerProcess == *launched && request.frame.wParam != 0;
}

}  // namespace

std::optional<std::u16string> CopyDataText(const ControlFrame& frame) {
  // For copy-data, lParam is the command number, and each known command has its own byte limit.
  const std::optional<std::uint32_t> longest = LongestCommandBytes(frame.lParam);
  const std::vector<std::uint8_t>& bytes = frame.bytes;
  if (!longest || bytes.size() < 4 || bytes.size() % 2 != 0 || bytes.size() > *longest) return std::nullopt;
  std::u16string text;
  // Low byte first: 0x31 0x00 becomes "1".
  for (std::size_t i = 0; i < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  if (text.back() != u'\0') return std::nullopt;
  text.pop_back();
  if (text.find(u'\0') != std::u16string::npos) return std::nullopt;
  return text;
}

std::int64_t PackIdCharacters(std::u16string_view id, std::uint64_t offset) {
  if (offset >= id.size()) return 0;
  std::int64_t packed = 0;
  // "cat" from offset 0 packs to 0x746163. A reader steps the offset by 3 until it gets 0.
  for (std::size_t i = 0; i < 3 && offset + i < id.size(); ++i) packed |= std::int64_t{id[offset + i]} << (8 * i);
  return packed;
}

std::int64_t AnswerControlRequest(const ControlRequest& request, ControlHost& host) {
  if (!host.Answering()) return 0;
  const ControlFrame& frame = request.frame;
  if (frame.message == control_message::kCopyData) {
    if (!FromLaunchedSettings(request, host)) return 0;
    const std::optional<std::u16string> text = CopyDataText(frame);
    return text && RunCommand(host, frame.lParam, *text) ? 1 : 0;
  }
  if (!frame.bytes.empty()) return 0;  // queries carry no bytes
  switch (frame.message) {
    case control_message::kPetState: return StateWord(host);
    case control_message::kPetActiveSkin: return PackIdCharacters(ActiveSkinId(host), frame.wParam);
    case control_message::kPetRenderedSkin: return PackIdCharacters(host.RenderedSkin().id, frame.wParam);
    // wParam is the parameter index; a nonzero lParam asks for the skin's own shape instead of the
    // live one.
    case control_message::kPetShapeValue: return ShapeValue(host, frame.wParam, frame.lParam != 0);
    default: return 0;
  }
}
