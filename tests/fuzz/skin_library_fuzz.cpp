// The personal skin library file: parsed into content or refused with the user's message, and
// content that parses encodes to a file that parses to the same content.
#include "settings/library/library_content.h"
#include "settings/library/settings_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const LibraryContent content = ParseLibrary(bytes);
    const QByteArray encoded = EncodeLibrary(content);
    if (EncodeLibrary(ParseLibrary(encoded)) != encoded) __builtin_trap();
  } catch (const SettingsError&) {
  }
  return 0;
}
