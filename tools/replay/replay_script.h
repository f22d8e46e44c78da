#pragma once
// The replay script: one command per line, '#' starts a comment, times non-decreasing.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Bounds of one script, so that its output stays within tens of megabytes: an hour on the pet's
// clock (idle, the loop draws about a frame a second), and ten minutes of `frames` at 60 per second
// (a row of frames.csv is about 1.2 KB).
constexpr double kMaxScriptSeconds = 3600;
constexpr int kMaxScriptFrames = 36000;

enum class ScriptVerb {
  kSize,
  kSkin,
  kShape,
  kPrefs,
  kPointer,
  kKey,
  kButton,
  kPress,
  kRelease,
  kDrag,
  kFrames,
  kRun,
  kPng,
  kEnd,
};

struct PreferenceSetting {
  std::string key;  // office, keyInk, followKeyboard or top
  bool on = false;
};

struct ScriptCommand {
  int line = 0;
  ScriptVerb verb = ScriptVerb::kEnd;
  double time = 0;   // the command's time; frames: T0
  double until = 0;  // frames: T1
  double fps = 0;
  int width = 0, height = 0;          // size
  std::string text;                   // skin id, shape text, png name
  bool withLabels = false;            // png: the key labels drawn over the frame
  std::vector<PreferenceSetting> preferences;
  bool pointerAvailable = false;
  double desktopX = 0, desktopY = 0;  // pointer
  double x = 0, y = 0;                // pointer window units, press point
  std::uint32_t virtualKey = 0;
  bool rightButton = false;
  bool down = false;                  // key, button
  int dxPixels = 0, dyPixels = 0;     // drag
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Parses the whole script up to and including its first `end`. Throws ScriptError naming the
// first malformed line.
std::vector<ScriptCommand> ParseScript(std::string_view text);
