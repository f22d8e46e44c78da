#include "pet/app/verify_skins.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "pet/app/reference_files.h"
#include "pet/app/verify_skins_catalogue.h"
#include "pet/app/verify_skins_dialog.h"
#include "pet/base/hresult.h"
#include "pet/windows/skin_dialog.h"
#include "platform/xml_document_reader.h"

namespace {

std::string PreviewFileName(std::size_t index, const std::u16string& id) {
  return "preview-" + std::to_string(index) + "-" + QString::fromStdU16String(id).toStdString() + ".png";
}

void WritePng(const std::string& folder, const std::string& name, const PreviewImage& preview) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!PreviewToImage(preview).save(&buffer, "PNG")) ThrowHResult(E_FAIL);
  WriteOutputFile(folder, name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void RunSkinSelfTest(PetApp& app, const std::string& outputFolder) {
  CreateOutputFolder(outputFolder);
  const SkinFolders folders = DefaultSkinFolders();
  const SkinDialogSelfTest test = RunSkinDialogSelfTest(app, folders);

  std::map<std::u16string, SkinPreviewOutcome> outcomes;
  for (std::size_t i = 0; i < test.skins.skins.size(); ++i) {
    const std::u16string& id = test.skins.skins[i].id;  // ids are file-name safe: a-z, 0-9, '-', '_'
    if (const auto result = test.previewResults.find(id); result != test.previewResults.end())
      outcomes[id].result = result->second;
    if (const auto preview = test.previews.find(id); preview != test.previews.end()) {
      outcomes[id].file = PreviewFileName(i, id);
      WritePng(outputFolder, outcomes[id].file, preview->second);
    }
  }
  QtXmlReader reader;
  WriteOutputFile(outputFolder, "catalogue.txt", FormatSkinCatalogue(test.skins, folders, outcomes, reader));
  WriteOutputFile(outputFolder, "dialog.txt", test.report);
  if (!test.passed) ThrowHResult(E_FAIL);
}
