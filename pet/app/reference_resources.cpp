/*
 * Loads the tail recording from the program's resources and installs it, turning an absent
 * resource into a file-not-found error before anything is parsed.
 */
#include "pet/app/reference_resources.h"

#include "pet/base/hresult.h"
#include "pet/behaviour/tail_recording.h"
#include "platform/program_resources.h"

void UseBuiltInTailRecording() {
  constexpr std::int32_t kErrorFileNotFound = 2;
  const std::optional<std::string> bytes = LoadProgramResource("tail-recording.bin");
  if (!bytes) ThrowHResult(HResultFromWin32(kErrorFileNotFound));
  UseTailRecording(LoadTailRecording(*bytes));
}
