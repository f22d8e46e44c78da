// Skin definition files: any bytes in a custom skins folder.
#include "pet/skins/skin_file.h"
#include "platform/xml_document_reader.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path root = FuzzFolder() / "skins";
  static const std::filesystem::path file = root / "skin.xml";
  // Creates two empty image files once, so a definition that names them finds existing paths.
  static const bool maps = [] {
    for (const char* name : {"coat.png", "_shared/limb.png"}) WriteInput(root / name, nullptr, 0);
    return true;
  }();
  (void)maps;
  WriteInput(file, data, size);
  // Each input starts again from the classic skin, and the read's result is ignored because
  // refusing a file is a valid outcome.
  Skin skin = ClassicSkin();
  std::u16string replaces;
  QtXmlReader reader;
  ReadSkinFile(file, SharedMapsFolder(root), skin, replaces, reader);
  return 0;
}
