/*
 * Turns the script text into a list of checked commands. ParseScript takes one line at a time,
 * cuts off its comment and lets LineReader split it into words; ParseCommand then picks the verb
 * and converts its arguments. Rules that span lines, namely time order and the total of frames,
 * are applied afterwards in ParseScript, which carries the running values. A breach throws
 * ScriptError with the line number, so a caller gets either a complete list or none. Words are
 * views into the script text, while the finished commands own their strings.
 */
#include "tools/replay/replay_script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Splits a line into a verb and arguments, with arguments counted from 0 after the verb: in "key
// 1.5 65 down", Argument(0) is "1.5" and Argument(2) is "down". The words point into the line
// passed in, which must outlive the reader.
class LineReader {
 public:
  LineReader(int line, std::string_view text) : line_(line) {
    std::size_t start = 0;
    while (start < text.size()) {
      while (start < text.size() && IsSpace(text[start])) ++start;
      std::size_t end = start;
      while (end < text.size() && !IsSpace(text[end])) ++end;
      // Trailing whitespace brings the scan here with end equal to start, and no empty word may be
      // stored for it.
      if (end > start) words_.push_back(text.substr(start, end - start));
      start = end;
    }
  }

  bool Empty() const { return words_.empty(); }
  // Needs a non-empty line, as does ArgumentCount, whose subtraction would wrap around with no
  // words. ParseScript skips empty lines before it uses either.
  std::string_view Verb() const { return words_.front(); }
  std::size_t ArgumentCount() const { return words_.size() - 1; }
  // The index is not checked, so callers establish the argument count first.
  std::string_view Argument(std::size_t index) const { return words_[index + 1]; }

  void ExpectArguments(std::size_t count) const {
    if (ArgumentCount() != count)
      Fail("'" + std::string(Verb()) + "' takes " + std::to_string(count) + " argument" +
           (count == 1 ? "" : "s") + ", got " + std::to_string(ArgumentCount()));
  }

  double Number(std::size_t index) const {
    const std::string_view word = Argument(index);
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be consumed, so "1.5s" is refused. std::from_chars also accepts "inf"
    // and "nan"; they are refused here because a NaN would pass the range checks in ParseCommand,
    // where every comparison with it is false.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
      Fail("'" + std::string(word) + "' is not a number");
    return value;
  }

  // The integer type sets the range: std::uint32_t refuses "-1", int refuses "3000000000", and
  // both refuse "12.5" because ".5" is left over.
  template <typename Integer>
  Integer Whole(std::size_t index) const {
    const std::string_view word = Argument(index);
    Integer value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
      Fail("'" + std::string(word) + "' is not a whole number in range");
    return value;
  }

  // The result equals one of the two choices, so a caller can turn it into a bool with a single
  // comparison.
  std::string_view OneOf(std::size_t index, std::string_view first, std::string_view second) const {
    const std::string_view word = Argument(index);
    if (word != first && word != second)
      Fail("expected '" + std::string(first) + "' or '" + std::string(second) + "', got '" +
           std::string(word) + "'");
    return word;
  }

  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(line_, message); }

 private:
  // Line feeds are absent because ParseScript has already split at them. The carriage return is
  // included so that lines ending in CR LF parse like others.
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

  int line_;
  std::vector<std::string_view> words_;
};

// Keeps the spacing inside the text, which splitting into words would lose: "  shape a  b " gives
// "a  b". The verb must be the line's first word, so that the first match is the verb itself.
std::string_view RestAfterVerb(std::string_view line, std::string_view verb) {
  const std::size_t at = line.find(verb) + verb.size();
  std::string_view rest = line.substr(at);
  const auto first = rest.find_first_not_of(" \t\r");
  // A verb with nothing after it gives an empty view, which the caller reports.
  if (first == std::string_view::npos) return {};
  rest = rest.substr(first);
  return rest.substr(0, rest.find_last_not_of(" \t\r") + 1);
}

// A png name becomes a file in the output folder: no separators, no leading dot.
bool IsSafeFileName(std::string_view name) {
  // Refusing a leading dot also rules out "." and "..". The name comes without its extension,
  // since the session appends ".png".
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '_' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

bool IsPreferenceKey(std::string_view key) {
  return key == "office" || key == "keyInk" || key == "followKeyboard" || key == "top";
}

// Fills in the fields its verb uses and leaves the rest at their defaults. Each branch settles the
// argument count before it reads arguments. The raw line is needed for 'shape' alone.
ScriptCommand ParseCommand(const LineReader& reader, std::string_view rawLine, int line) {
  ScriptCommand command;
  command.line = line;
  const std::string_view verb = reader.Verb();
  if (verb == "size") {
    reader.ExpectArguments(2);
    command.verb = ScriptVerb::kSize;
    command.width = reader.Whole<int>(0);
    command.height = reader.Whole<int>(1);
    if (command.width < 1 || command.height < 1 || command.width > 8192 || command.height > 8192)
      reader.Fail("size must be 1..8192 pixels on each side");
  } else if (verb == "skin") {
    reader.ExpectArguments(1);
    command.verb = ScriptVerb::kSkin;
    command.text = reader.Argument(0);
  } else if (verb == "shape") {
    command.verb = ScriptVerb::kShape;
    command.text = RestAfterVerb(rawLine, verb);
    if (command.text.empty()) reader.Fail("'shape' needs the shape text");
  } else if (verb == "prefs") {
    if (reader.ArgumentCount() == 0) reader.Fail("'prefs' needs KEY=VALUE settings");
    command.verb = ScriptVerb::kPrefs;
    for (std::size_t i = 0; i < reader.ArgumentCount(); ++i) {
      const std::string_view setting = reader.Argument(i);
      // Without '=' the key is the whole word and the value is empty, so "office" fails the check
      // for 0 or 1. "office=1=1" fails it too, since its value is "1=1".
      const std::size_t equals = setting.find('=');
      const std::string_view key = setting.substr(0, equals);
      const std::string_view value = equals == std::string_view::npos ? "" : setting.substr(equals + 1);
      if (!IsPreferenceKey(key))
        reader.Fail("unknown preference '" + std::string(key) + "' (office, keyInk, followKeyboard, top)");
      if (value != "0" && value != "1") reader.Fail("preference '" + std::string(key) + "' must be 0 or 1");
      command.preferences.push_back({std::string(key), value == "1"});
    }
  } else if (verb == "pointer") {
    command.verb = ScriptVerb::kPointer;
    // "pointer 2 none" leaves pointerAvailable false, meaning there is no pointer from then on.
    if (reader.ArgumentCount() == 2 && reader.Argument(1) == "none") {
      command.time = reader.Number(0);
    } else {
      reader.ExpectArguments(5);
      command.time = reader.Number(0);
      command.pointerAvailable = true;
      command.desktopX = reader.Number(1);
      command.desktopY = reader.Number(2);
      command.x = reader.Number(3);
      command.y = reader.Number(4);
      // Only the desktop units are bounded; the window units may be negative or above 1.
      if (command.desktopX < 0 || command.desktopX > 1 || command.desktopY < 0 || command.desktopY > 1)
        reader.Fail("desktop units lie within 0..1");
    }
  } else if (verb == "key") {
    reader.ExpectArguments(3);
    command.verb = ScriptVerb::kKey;
    command.time = reader.Number(0);
    command.virtualKey = reader.Whole<std::uint32_t>(1);
    command.down = reader.OneOf(2, "down", "up") == "down";
  } else if (verb == "button") {
    reader.ExpectArguments(3);
    command.verb = ScriptVerb::kButton;
    command.time = reader.Number(0);
    command.rightButton = reader.OneOf(1, "left", "right") == "right";
    command.down = reader.OneOf(2, "down", "up") == "down";
  } else if (verb == "press") {
    reader.ExpectArguments(3);
    command.verb = ScriptVerb::kPress;
    command.time = reader.Number(0);
    command.x = reader.Number(1);
    command.y = reader.Number(2);
  } else if (verb == "release") {
    reader.ExpectArguments(1);
    command.verb = ScriptVerb::kRelease;
    command.time = reader.Number(0);
  } else if (verb == "drag") {
    reader.ExpectArguments(3);
    command.verb = ScriptVerb::kDrag;
    command.time = reader.Number(0);
    command.dxPixels = reader.Whole<int>(1);
    command.dyPixels = reader.Whole<int>(2);
  } else if (verb == "frames") {
    reader.ExpectArguments(3);
    command.verb = ScriptVerb::kFrames;
    command.time = reader.Number(0);
    command.until = reader.Number(1);
    command.fps = reader.Number(2);
    // Equal times are allowed and ask for no frames.
    if (command.until < command.time) reader.Fail("frames end before they start");
    // The rate divides the frame index during the replay, so it can't be 0.
    if (command.fps <= 0 || command.fps > 1000) reader.Fail("frames per second must be above 0 and at most 1000");
  } else if (verb == "run") {
    reader.ExpectArguments(1);
    command.verb = ScriptVerb::kRun;
    command.time = reader.Number(0);
  } else if (verb == "png") {
    // Three arguments go on to the 'labels' check; a count other than two or three fails with a
    // message that asks for two.
    if (reader.ArgumentCount() != 3) reader.ExpectArguments(2);
    command.verb = ScriptVerb::kPng;
    command.time = reader.Number(0);
    command.text = reader.Argument(1);
    if (reader.ArgumentCount() == 3) {
      if (reader.Argument(2) != "labels") reader.Fail("png takes 'labels' or nothing after the name");
      command.withLabels = true;
    }
    if (!IsSafeFileName(command.text))
      reader.Fail("png name '" + command.text + "' must be letters, digits, '-', '_' or '.', not starting with '.'");
  } else if (verb == "end") {
    reader.ExpectArguments(1);
    command.verb = ScriptVerb::kEnd;
    command.time = reader.Number(0);
  } else {
    reader.Fail("unknown command '" + std::string(verb) + "'");
  }
  return command;
}

// Settings verbs carry no time. Their time field stays 0, so checking it would report a step back
// once the script has passed 0.
bool IsTimed(ScriptVerb verb) {
  return verb != ScriptVerb::kSize && verb != ScriptVerb::kSkin && verb != ScriptVerb::kShape &&
         verb != ScriptVerb::kPrefs;
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text) {
  std::vector<ScriptCommand> commands;
  double lastTime = 0;
  double framesAskedFor = 0;
  int line = 0;
  std::size_t start = 0;
  // A start equal to the size gives one last empty line, after which start lies beyond the text
  // and the loop ends. Empty text takes the same path and yields no commands.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view rawLine = text.substr(start, end - start);
    start = end + 1;
    ++line;
    // The cut comes before parsing, so a '#' ends a shape text as well.
    rawLine = rawLine.substr(0, rawLine.find('#'));
    const LineReader reader(line, rawLine);
    if (reader.Empty()) continue;
    ScriptCommand command = ParseCommand(reader, rawLine, line);
    if (IsTimed(command.verb)) {
      if (command.time < 0) reader.Fail("times start at 0");
      if (command.time < lastTime) reader.Fail("time goes back from " + std::to_string(lastTime));
      // A frames command occupies its whole span: after "frames 0 10 60", a key at 5 is refused
      // and one at 10 is accepted.
      lastTime = command.verb == ScriptVerb::kFrames ? command.until : command.time;
      // Testing lastTime rather than the command's time also bounds the end of a frames command.
      if (lastTime > kMaxScriptSeconds)
        reader.Fail("times are at most " + std::to_string(static_cast<int>(kMaxScriptSeconds)) + " s");
    }
    if (command.verb == ScriptVerb::kFrames) {
      // Frames fall at the start time and every 1 / fps after it, strictly before the end, so a
      // fraction rounds up: 0 to 0.05 at 30 per second is 1.5, giving frames at 0 and 0.033. The
      // sum runs over all frames commands, not one.
      framesAskedFor += std::ceil((command.until - command.time) * command.fps);
      if (framesAskedFor > kMaxScriptFrames)
        reader.Fail("the frames commands ask for more than " + std::to_string(kMaxScriptFrames) + " frames in all");
    }
    commands.push_back(std::move(command));
    // Lines after the first 'end' are not parsed, so even malformed ones go unreported. A script
    // without 'end' simply stops at its last line.
    if (commands.back().verb == ScriptVerb::kEnd) break;
  }
  return commands;
}
