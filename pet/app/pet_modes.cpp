/*
 * Splits the command line into three words, maps a word to a mode and a mode to its traits. The
 * functions share no state; the mode word of the first fits the second, and the mode that one
 * yields fits the third.
 */
#include "pet/app/pet_modes.h"

#include <array>
#include <utility>

PetCommandLine ParsePetCommandLine(int argc, const char* const* argv) {
  // Missing arguments leave their strings empty, and arguments after the third are ignored.
  PetCommandLine line;
  if (argc > 1) line.mode = argv[1];
  if (argc > 2) line.outputDir = argv[2];
  if (argc > 3) line.extra = argv[3];
  return line;
}

std::optional<PetMode> ParsePetMode(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, PetMode>, 9> kModes = {{
      {"", PetMode::kInteractive},
      {"--capture", PetMode::kCapture},
      {"--capture-once", PetMode::kCaptureOnce},
      {"--verify", PetMode::kVerify},
      {"--verify-render", PetMode::kVerifyRender},
      {"--verify-skins", PetMode::kVerifySkins},
      {"--verify-settings", PetMode::kVerifySettings},
      {"--benchmark", PetMode::kBenchmark},
      {"--skin-previews", PetMode::kSkinPreviews},
  }};
  // An empty word matches the first entry, so a start without arguments gives kInteractive, while
  // "--Verify" matches nothing and gives nullopt.
  for (const auto& [name, mode] : kModes)
    if (name == word) return mode;
  return std::nullopt;
}

PetModeTraits TraitsOf(PetMode mode) {
  // The traits start out false, so a case sets just what its mode needs; kBenchmark, for instance,
  // sets offscreen alone.
  PetModeTraits traits;
  switch (mode) {
    case PetMode::kInteractive: traits.singleInstance = true; break;
    case PetMode::kCapture:
    case PetMode::kCaptureOnce: traits.capture = true; break;
    case PetMode::kVerify:
    case PetMode::kVerifyRender:
      traits.verification = true;
      traits.offscreen = true;
      traits.needsOutputDir = true;
      break;
    case PetMode::kVerifySkins:
      traits.offscreen = true;
      traits.needsOutputDir = true;
      break;
    case PetMode::kVerifySettings: traits.needsOutputDir = true; break;
    case PetMode::kBenchmark:
    case PetMode::kSkinPreviews: traits.offscreen = true; break;
  }
  return traits;
}
