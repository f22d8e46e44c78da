/*
 * Checks how requests from other processes are answered and which of them may change the pet.
 * AnswerControlRequest gets a request and a fake host; queries read the host's state and reply
 * with a number, while commands arrive as copy-data text and call the host's changing methods. The
 * fake writes each such call to a list, so a case compares both the reply and the exact changes in
 * order. A reply of 0 means refused, failed or past the end, which is why several answers are
 * built so that a valid value is not 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pet/link/control_dispatch.h"

namespace {

constexpr pid_t kSettingsPid = 4242;
constexpr std::uint64_t kSettingsWindow = 0x1400007;
constexpr char16_t kPersonalId[] = u"user:0123abcd-4567-89ef-0123-456789abcdef";

// Keeps one char for each UTF-16 unit, enough for the ASCII ids and digits that the cases compare.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The default shape with only its first value changed, so one number tells in a failure which
// shape was used.
Shape ShapeWith(std::int32_t first) {
  Shape shape = DefaultShape();
  shape[0] = first;
  return shape;
}

Skin Record(std::u16string id, const Shape& shape) {
  Skin skin;
  skin.id = std::move(id);
  skin.shape = shape;
  return skin;
}

// The pet as the dispatcher sees it; every change it is asked for is written to `effects`.
class FakeControlHost final : public ControlHost {
 public:
  // The first shape value differs by source: 900 for the skin on screen, 1100 for the live shape,
  // 800 for tabby. The preferred skin equals the rendered one, so the picked personal id counts as
  // shown until a case changes that.
  FakeControlHost() {
    switches = {.top = true, .office = false, .keyInk = true, .followKeyboard = true};
    choice.skin = u"british-blue";
    choice.picked = kPersonalId;
    choice.custom = true;
    rendered = Record(u"british-blue", ShapeWith(900));
    live = ShapeWith(1100);
    skins.skins = {ClassicSkin(), rendered, Record(u"tabby", ShapeWith(800))};
    // An id that is gone from the list but still known by its successor.
    skins.replacements[u"old-tabby"] = u"tabby";
  }

  bool Answering() const override { return answering; }
  std::optional<pid_t> LaunchedSettingsProcess() override { return launched; }
  PetSwitches Switches() const override { return switches; }
  const SkinChoice& Choice() const override { return choice; }
  int LastRequestedPage() const override { return page; }
  const Skin& RenderedSkin() const override { return rendered; }
  const Shape& LiveShape() const override { return live; }
  SkinSet LoadSkins() override { return skins; }
  HRESULT SwitchSkin(const Skin& record, const std::optional<Shape>& shape, const std::u16string& picked) override {
    // "own" stands for no shape given, when the skin keeps the shape of its record.
    effects.push_back("switch " + Narrow(record.id) + " " + (shape ? FormatShapeText(*shape) : "own") +
                      " picked=" + Narrow(picked));
    // The call is recorded even when it is set to fail, so a case can tell a failed attempt from a
    // request refused beforehand.
    return switchResult;
  }
  bool SaveChoice(const SkinChoice& next) override {
    effects.push_back("save " + Narrow(next.skin) + " " + FormatShapeText(next.shape) + " picked=" +
                      Narrow(next.picked) + " custom=" + std::to_string(next.custom));
    return saveResult;
  }
  // Has no result, so the reply to a shape command hangs on the save before it.
  void AdoptShape(const SkinChoice& next) override { effects.push_back("adopt " + FormatShapeText(next.shape)); }
  bool SetOption(int option, bool on) override {
    effects.push_back("option " + std::to_string(option) + (on ? " on" : " off"));
    return optionResult;
  }
  bool OpenResizeEditor() override {
    effects.push_back("resize editor");
    return editorResult;
  }

  bool answering = true;
  // Set to the sender that Command uses, so commands are accepted unless a case changes one of the
  // two.
  std::optional<pid_t> launched = kSettingsPid;
  PetSwitches switches;
  SkinChoice choice;
  int page = 1;
  Skin rendered;
  Shape live;
  SkinSet skins;
  HRESULT switchResult = S_OK;
  bool saveResult = true;
  bool optionResult = true;
  bool editorResult = true;
  std::vector<std::string> effects;
};

// Comes from process 1234, not the settings process: queries are answered whoever asks.
ControlRequest Query(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
  return {{message, wParam, lParam, {}}, 1234};
}

// The sender's window travels in wParam and the command number in lParam; the text is the payload.
ControlRequest Command(std::int64_t command, std::u16string_view text) {
  return {CopyDataFrame(kSettingsWindow, command, text), kSettingsPid};
}

std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

const std::string kStrict = FormatShapeText(ShapeWith(1200));
// 22 values of four digits: the longest shape text, 109 characters.
const std::string kLongestShape =
    "1000,1000,1000,1000,1000,1000,0351,1000,0500,1000,1000,1000,1000,1000,1000,1000,1000,0000,0000,0000,0000,1000";
// The host receives parsed values, not the text as sent, so the expected text takes the same way
// through parsing and formatting. It must stand after kLongestShape, since these strings are built
// in order of definition.
const std::string kLongestShapeSaved = FormatShapeText(*ParseShapeText(kLongestShape, true));

// `effects` lists the expected host calls in order, and an empty list demands that nothing was
// touched. `setup` may be left out and then the host stays as constructed.
struct Case {
  const char* name;
  ControlRequest request;
  std::int64_t reply;
  std::vector<std::string> effects;
  std::function<void(FakeControlHost&)> setup = nullptr;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A fresh host for each case, so no setting or recorded call carries over into the next.
    FakeControlHost host;
    if (c.setup) c.setup(host);
    EXPECT_EQ(AnswerControlRequest(c.request, host), c.reply) << c.name;
    EXPECT_EQ(host.effects, c.effects) << c.name;
  }
}

// The state word has 0x20 in all four answered cases, so even with nothing on it differs from the
// 0 given before the frame loop runs. From the cases, 0x01 follows topmost, 0x04 low load and 0x40
// page 2; pages 0 and 7 add no bit.
TEST(ControlDispatch, QueriesAnswerTheStateIdsAndShapeValues) {
  // With another skin preferred than the one on screen, the picked id no longer describes the
  // picture, so the rendered id is given.
  const auto picks = [](FakeControlHost& host) { host.choice.skin = u"tabby"; };
  // Ids are read three characters at a time, the first in the lowest byte: offset 3 of
  // "user:0123..." gives 'r', ':' and '0'. The personal id has 41 characters, so offset 39 yields
  // two and 41 yields 0. Shape values answer one more than they are, 1100 as 1101 and 0 as 1,
  // which keeps 0 for a bad index. The huge numbers guard the range checks: 1 << 40 cut to 32 bits
  // would be index 0, and the largest offset would wrap to 0 if one were added.
  RunCases({
      {"state word", Query(control_message::kPetState), 0x20 | 0x01 | 0x08 | 0x80 | 0x10, {}},
      {"state word, only low load, editor asked for", Query(control_message::kPetState), 0x20 | 0x40 | 0x04, {},
       [](FakeControlHost& host) {
         host.switches.top = host.switches.keyInk = host.switches.followKeyboard = false;
         host.switches.office = true;
         host.page = 2;
       }},
      {"state word, nothing on, page 7 asked for", Query(control_message::kPetState), 0x20, {},
       [](FakeControlHost& host) {
         host.switches.top = host.switches.keyInk = host.switches.followKeyboard = false;
         host.page = 7;
       }},
      {"state word, low load, preferences asked for", Query(control_message::kPetState), 0x20 | 0x04 | 0x01, {},
       [](FakeControlHost& host) {
         host.switches.keyInk = host.switches.followKeyboard = false;
         host.switches.office = true;
         host.page = 0;
       }},
      {"active skin: the picked id at 0", Query(control_message::kPetActiveSkin, 0), 'u' | 's' << 8 | 'e' << 16, {}},
      {"active skin: offset 3", Query(control_message::kPetActiveSkin, 3), 'r' | ':' << 8 | '0' << 16, {}},
      {"active skin: last two characters", Query(control_message::kPetActiveSkin, 39), 'e' | 'f' << 8, {}},
      {"active skin: at the end", Query(control_message::kPetActiveSkin, 41), 0, {}},
      {"active skin: far past the end", Query(control_message::kPetActiveSkin, ~0ull), 0, {}},
      {"active skin: the rendered id when its base is not on screen", Query(control_message::kPetActiveSkin, 0),
       'b' | 'r' << 8 | 'i' << 16, {}, picks},
      {"rendered skin", Query(control_message::kPetRenderedSkin, 9), 'l' | 'u' << 8 | 'e' << 16, {}},
      {"rendered skin: at the end", Query(control_message::kPetRenderedSkin, 12), 0, {}},
      {"live shape value", Query(control_message::kPetShapeValue, 0, 0), 1101, {}},
      {"skin's own shape value", Query(control_message::kPetShapeValue, 0, 1), 901, {}},
      {"a value of 0 answers 1", Query(control_message::kPetShapeValue, 17, 7), 1, {}},
      {"last parameter", Query(control_message::kPetShapeValue, 21, 0), 1, {}},
      {"index 22", Query(control_message::kPetShapeValue, 22, 0), 0, {}},
      {"huge index", Query(control_message::kPetShapeValue, 1ull << 40, 0), 0, {}},
      {"a query carrying bytes", {{control_message::kPetState, 0, 0, {0, 0}}, 1234}, 0, {}},
      {"the pet is not asked to close", Query(control_message::kClose), 0, {}},
      {"a page request is the settings window's", Query(control_message::kSettingsShowPage, 1), 0, {}},
      {"unknown message", Query(control_message::kPetRenderedSkin + 1), 0, {}},
      {"no answers before the frame loop runs", Query(control_message::kPetState), 0, {},
       [](FakeControlHost& host) { host.answering = false; }},
  });
}

// A refused command leaves no effect, while one that the host fails leaves its call in the list
// and still answers 0. Selecting by id refuses a replaced id, but applying with a base follows the
// replacement, so old-tabby becomes tabby there.
TEST(ControlDispatch, CommandsDoWhatTheyNameAndAnswerTheirSuccess) {
  const std::u16string strict = Widen(kStrict);
  // These reach the host's call and fail there, unlike the malformed texts, which must be turned
  // away before it.
  const auto switchFails = [](FakeControlHost& host) { host.switchResult = E_FAIL; };
  const auto refusesOption = [](FakeControlHost& host) { host.optionResult = false; };
  // Saving comes before adopting, so a shape that could not be stored is not shown either. A shape
  // is saved for the skin on screen: with tabby preferred it still goes to british-blue, without
  // the picked id. Applying takes picked id, base and shape with a bar between them, and is
  // stricter than the shape command, which also accepts the older 17 values. The brackets after
  // kPersonalId are needed: the text must first become a string, as two character arrays cannot be
  // added.
  RunCases({
      {"select a built-in skin", Command(1, u"tabby"), 1, {"switch tabby own picked="}},
      {"select classic", Command(1, u"classic"), 1, {"switch classic own picked="}},
      {"select a replaced id", Command(1, u"old-tabby"), 0, {}},
      {"select an absent id", Command(1, u"siamese"), 0, {}},
      {"select, switch fails", Command(1, u"tabby"), 0, {"switch tabby own picked="}, switchFails},

      {"topmost on", Command(2, u"1"), 1, {"option 2 on"}},
      {"low load off", Command(4, u"0"), 1, {"option 4 off"}},
      {"key ink on", Command(11, u"1"), 1, {"option 11 on"}},
      {"follow keyboard off", Command(15, u"0"), 1, {"option 15 off"}},
      {"option not saved or not registered", Command(15, u"1"), 0, {"option 15 on"}, refusesOption},
      {"option text 2", Command(2, u"2"), 0, {}},
      {"option text 10", Command(4, u"10"), 0, {}},
      {"option text empty", Command(11, u""), 0, {}},

      {"resize editor", Command(14, u"1"), 1, {"resize editor"}},
      {"resize editor refused", Command(14, u"1"), 0, {"resize editor"},
       [](FakeControlHost& host) { host.editorResult = false; }},
      {"resize editor text 0", Command(14, u"0"), 0, {}},

      {"shape for the skin on screen", Command(12, strict), 1,
       {"save british-blue " + kStrict + " picked=" + Narrow(kPersonalId) + " custom=1", "adopt " + kStrict}},
      {"shape of 109 characters", Command(12, Widen(kLongestShape)), 1,
       {"save british-blue " + kLongestShapeSaved + " picked=" + Narrow(kPersonalId) + " custom=1",
        "adopt " + kLongestShapeSaved}},
      {"shape when another skin is preferred: picked id dropped", Command(12, Widen(FormatShapeText(ShapeWith(900)))), 1,
       {"save british-blue " + FormatShapeText(ShapeWith(900)) + " picked= custom=0",
        "adopt " + FormatShapeText(ShapeWith(900))},
       [](FakeControlHost& host) { host.choice.skin = u"tabby"; }},
      {"older shape text of 17 values", Command(12, u"1200,1000,1000,1000,1000,1000,351,1000,500,1000,1000,1000,1000,1000,1000,1000,1000"),
       1, {"save british-blue " + kStrict + " picked=" + Narrow(kPersonalId) + " custom=1", "adopt " + kStrict}},
      {"shape not saved: not adopted", Command(12, strict), 0,
       {"save british-blue " + kStrict + " picked=" + Narrow(kPersonalId) + " custom=1"},
       [](FakeControlHost& host) { host.saveResult = false; }},
      {"shape text broken", Command(12, u"1000,abc"), 0, {}},

      {"apply a built-in skin with a shape", Command(13, u"tabby|tabby|" + strict), 1,
       {"switch tabby " + kStrict + " picked="}},
      {"apply a personal skin", Command(13, kPersonalId + (u"|british-blue|" + strict)), 1,
       {"switch british-blue " + kStrict + " picked=" + Narrow(kPersonalId)}},
      {"apply classic", Command(13, u"classic|classic|" + strict), 1, {"switch classic " + kStrict + " picked="}},
      {"apply a replaced base: its replacement", Command(13, u"old-tabby|old-tabby|" + strict), 1,
       {"switch tabby " + kStrict + " picked="}},
      {"apply, switch fails", Command(13, u"tabby|tabby|" + strict), 0, {"switch tabby " + kStrict + " picked="},
       switchFails},
      {"apply a base not in the catalogue", Command(13, u"siamese|siamese|" + strict), 0, {}},
      {"apply an upper-case personal id", Command(13, u"user:0123ABCD-4567-89EF-0123-456789ABCDEF|tabby|" + strict), 0, {}},
      {"apply an id that is neither", Command(13, u"tabby2|tabby|" + strict), 0, {}},
      {"apply with an empty base", Command(13, u"tabby||" + strict), 0, {}},
      {"apply with one separator", Command(13, u"tabby|" + strict), 0, {}},
      {"apply a lenient shape", Command(13, u"tabby|tabby|1000,1000,1000,1000,1000,1000,351,1000,500,1000,1000,1000,1000,1000,1000,1000,1000"), 0, {}},
      {"apply a shape off its step", Command(13, u"tabby|tabby|" + Widen(FormatShapeText(ShapeWith(1205)))), 0, {}},

      {"unknown command 3", Command(3, u"1"), 0, {}},
      {"unknown command 16", Command(16, u"1"), 0, {}},
  });
}

// A command needs three things at once: a running settings process that the pet launched, a sender
// with that same process id, and a sender window that is not 0.
TEST(ControlDispatch, CommandsOnlyFromTheLaunchedSettingsProcess) {
  // A valid command in all but its sender, so a refusal can only come from the process check or
  // the changed host.
  const auto fromPeer = [](pid_t peer) {
    ControlRequest request = Command(1, u"tabby");
    request.peerProcess = peer;
    return request;
  };
  ControlRequest noWindow = Command(1, u"tabby");
  // The right process alone is not enough; without a window in wParam the same command is refused.
  noWindow.frame.wParam = 0;
  // In the case without a process id both sides are 0 and so equal, yet it is refused: an unknown
  // peer must not match an unknown process.
  RunCases({
      {"the launched process", fromPeer(kSettingsPid), 1, {"switch tabby own picked="}},
      {"another process of the user", fromPeer(kSettingsPid + 1), 0, {}},
      {"no settings process running", fromPeer(kSettingsPid), 0, {},
       [](FakeControlHost& host) { host.launched.reset(); }},
      {"a peer without a process id", fromPeer(0), 0, {}, [](FakeControlHost& host) { host.launched = 0; }},
      {"no sender window", noWindow, 0, {}},
      {"before the frame loop runs", fromPeer(kSettingsPid), 0, {}, [](FakeControlHost& host) { host.answering = false; }},
  });
}

// The byte count is twice the characters plus 2 for the closing NUL: 95 characters make 192 bytes
// and 96 make 194. Each limit is tried at the last size that fits and the next one up: 192 bytes
// for select, options and resize, 220 for a shape, 480 for applying.
TEST(ControlDispatch, CopyDataTextsWithinTheirLimits) {
  using Bytes = std::vector<std::uint8_t>;
  // Builds a well-formed payload of the given length, so in the size cases only the length can
  // cause the refusal.
  const auto text = [](std::size_t characters) { return CopyDataBytes(std::u16string(characters, u'a')); };
  const struct {
    const char* name;
    std::int64_t command;
    Bytes bytes;
    // Empty when the payload must be refused. The cases for it cover an odd count, a missing NUL,
    // one inside the text and a text of nothing but the NUL.
    std::optional<std::size_t> characters;
  } cases[] = {
      {"one character", 2, text(1), 1},
      {"only the NUL", 2, text(0), std::nullopt},
      {"odd count", 2, {'1', 0, 0, 0, 0}, std::nullopt},
      {"no NUL at the end", 2, {'1', 0, '1', 0}, std::nullopt},
      {"NUL inside", 2, {'1', 0, 0, 0, '1', 0, 0, 0}, std::nullopt},
      {"192 bytes", 1, text(95), 95},
      {"194 bytes", 1, text(96), std::nullopt},
      {"192 bytes, option", 15, text(95), 95},
      {"194 bytes, option", 4, text(96), std::nullopt},
      {"192 bytes, resize", 14, text(95), 95},
      {"194 bytes, resize", 14, text(96), std::nullopt},
      {"220 bytes", 12, text(109), 109},
      {"222 bytes", 12, text(110), std::nullopt},
      {"480 bytes", 13, text(239), 239},
      {"482 bytes", 13, text(240), std::nullopt},
      {"unknown command", 3, text(1), std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::u16string> decoded = CopyDataText({control_message::kCopyData, 1, c.command, c.bytes});
    // ASSERT stops here on a mismatch, so the text is compared only when both sides have one.
    ASSERT_EQ(decoded.has_value(), c.characters.has_value()) << c.name;
    if (decoded) EXPECT_EQ(*decoded, std::u16string(*c.characters, u'a')) << c.name;
  }
  // A character above 0xFF must keep both of its bytes, which the cases made of 'a' would not
  // show.
  EXPECT_EQ(CopyDataText({control_message::kCopyData, 1, 13, CopyDataBytes(u"\u732b|b")}), u"\u732b|b");
}

}  // namespace
