#pragma once
// The pet program's command line: a mode, an output directory and one extra argument.
#include <optional>
#include <string>
#include <string_view>

enum class PetMode {
  kInteractive,     // no mode: the pet on the desktop
  kCapture,
  kCaptureOnce,
  kVerify,
  kVerifyRender,
  kVerifySkins,
  kVerifySettings,
  kBenchmark,
  kSkinPreviews,
};

struct PetCommandLine {
  std::string mode;        // argv[1], empty when missing
  std::string outputDir;   // argv[2]
  std::string extra;       // argv[3]
};

PetCommandLine ParsePetCommandLine(int argc, const char* const* argv);

// The mode a command-line word selects, compared exactly; nullopt for an unknown word.
std::optional<PetMode> ParsePetMode(std::string_view word);

struct PetModeTraits {
  bool singleInstance = false;  // takes the instance lock, loads preferences and the preferred skin
  bool capture = false;         // window mode, no session or power notifications
  bool verification = false;
  bool offscreen = false;       // renders headless and runs without any display
  bool needsOutputDir = false;  // an empty output directory is E_INVALIDARG
};

PetModeTraits TraitsOf(PetMode mode);
