// The older preference file settings.xml, imported when there is no window.ini.
#include <stdlib.h>

#include "pet/app/preferences.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The initializer runs once, on the first input, and sets the variable before LoadPreferences,
  // which gets no path here, unlike the file written below.
  static const std::filesystem::path data_home = [] {
    const std::filesystem::path folder = FuzzFolder() / "data";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return folder;
  }();
  WriteInput(data_home / "Mowsel023" / "settings.xml", data, size);
  const PetPreferences prefs = LoadPreferences();
  if (prefs.width < 180 || prefs.width > 1100) __builtin_trap();
  return 0;
}
