// purrkey-replay SCRIPT OUTDIR: runs the pet on a script and a simulated clock, off-screen,
// and writes frames.csv, summary.txt and the PNG files the script asks for.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "pet/app/reference_resources.h"
#include "pet/base/hresult.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "pet/skins/shape.h"
#include "tools/replay/replay_script.h"
#include "tools/replay/replay_session.h"

namespace {

constexpr int kExitFailure = 1;
// Covers wrong usage and an unreadable script file as well as errors in the script itself.
constexpr int kExitBadScript = 2;

std::string ReadScript(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read the script ") + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::unique_ptr<PetState> CreateHeadlessPet() {
  std::unique_ptr<PetRenderer> renderer;
  ThrowIfFailed(PetRenderer::CreateHeadless(renderer));
  return std::make_unique<PetState>(std::move(renderer), DefaultShape());
}

void Replay(const std::vector<ScriptCommand>& commands, const std::string& outDir) {
  std::error_code error;
  // An existing folder is no error. Other failures become an HRESULT exception, which main reports
  // like a renderer failure.
  std::filesystem::create_directories(outDir, error);
  if (error) ThrowHResult(HResultFromErrno(error.value()));
  UseBuiltInTailRecording();
  std::unique_ptr<PetState> pet = CreateHeadlessPet();
  // The session keeps a reference to the pet, so the pet is declared first and destroyed last.
  ReplaySession session(*pet, outDir);
  for (const ScriptCommand& command : commands) session.Execute(command);
  // Reached only when every command succeeded; an exception above leaves the run without its
  // summary.
  session.Finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: purrkey-replay SCRIPT OUTDIR\n");
    return kExitBadScript;
  }
  std::vector<ScriptCommand> commands;
  try {
    // The whole script is parsed before Replay creates the output folder, so a malformed line
    // leaves no output behind.
    commands = ParseScript(ReadScript(argv[1]));
  } catch (const ScriptError& error) {
    // ScriptError derives from std::runtime_error and has to be caught first, or the message would
    // lose the script's path.
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return kExitBadScript;
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return kExitBadScript;
  }
  try {
    Replay(commands, argv[2]);
    return 0;
  } catch (const ScriptError& error) {
    // Some script errors show only during the run, such as a skin id that is not in the catalogue.
    // They return the bad script code and write no error.txt.
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return kExitBadScript;
  } catch (...) {
    // frames.csv may hold the frames before the failure; error.txt says the run did not finish.
    const std::string message = FormatFailureMessage(HResultFromException(std::current_exception()));
    std::fprintf(stderr, "%s\n", message.c_str());
    // The folder may be what could not be created; then the message goes to stderr alone.
    if (std::filesystem::is_directory(argv[2])) std::ofstream(std::string(argv[2]) + "/error.txt") << message;
    return kExitFailure;
  }
}
