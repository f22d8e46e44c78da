// The preference file window.ini, as the pet reads it at start.
#include "pet/app/preferences.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = FuzzFolder() / "window.ini";
  WriteInput(file, data, size);
  const PetPreferences prefs = LoadPreferences(file);
  if (prefs.width < 180 || prefs.width > 1100) __builtin_trap();
  return 0;
}
