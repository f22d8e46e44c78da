/*
 * Runs the skin dialog's self-test and writes what it yields to a folder: preview PNGs, a
 * catalogue listing and the dialog's report. The callback saves a preview and notes its file name
 * under the skin's id; the test's results are then merged into the same map, from which the
 * catalogue is formatted.
 */
#include "pet/app/verify_skins.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "pet/app/reference_files.h"
#include "pet/app/verify_skins_catalogue.h"
#include "pet/app/verify_skins_dialog.h"
#include "pet/base/hresult.h"
#include "pet/windows/skin_dialog.h"
#include "platform/data_folders.h"
#include "platform/xml_document_reader.h"

namespace {

std::string PreviewFileName(std::size_t index, const std::u16string& id) {
  return "preview-" + std::to_string(index) + "-" + QString::fromStdU16String(id).toStdString() + ".png";
}

void WritePng(const std::string& folder, const std::string& name, const PreviewImage& preview) {
  // The PNG is encoded in memory first, so a failed encoding throws before its file is written.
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
  std::map<std::u16string, SkinPreviewOutcome> outcomes;
  const SkinDialogSelfTest test =
      RunSkinDialogSelfTest(app, folders, [&](std::size_t index, const Skin& skin, const PreviewImage& preview) {
        const std::string name = PreviewFileName(index, skin.id);  // ids are file-name safe: a-z, 0-9, '-', '_'
        WritePng(outputFolder, name, preview);
        outcomes[skin.id].file = name;
      });
  // Indexing adds an entry for an id the callback never saw, so a result without a saved preview
  // still enters the map.
  for (const auto& [id, result] : test.previewResults) outcomes[id].result = result;
  QtXmlReader reader;
  WriteOutputFile(outputFolder, "catalogue.txt", FormatSkinCatalogue(test.skins, folders, outcomes, reader));
  WriteOutputFile(outputFolder, "dialog.txt", test.report);
  // Checked last, so a failed test still leaves its catalogue and report on disk.
  if (!test.passed) ThrowHResult(E_FAIL);
}
