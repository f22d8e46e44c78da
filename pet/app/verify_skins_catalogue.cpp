/*
 * Turns a loaded skin set into a tab-separated text report. The set lists rejected files by path
 * only, so the reason for each is worked out afresh: the file is located on disk again and put
 * through size, read, XML and root-element tests in turn, and the first that fails names the
 * reason. Preview outcomes are passed in by skin id and merely looked up here.
 */
#include "pet/app/verify_skins_catalogue.h"

#include <QString>
#include <system_error>
#include <vector>

#include "pet/skins/file_bytes.h"
#include "pet/skins/skin_file.h"

namespace {

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

std::filesystem::path LocateRejected(const SkinFolders& folders, const std::u16string& relativePath) {
  for (const std::filesystem::path& root : {folders.builtIn, folders.custom}) {
    // Joining onto an empty root would give a path relative to the working directory, so a folder
    // that is not set is skipped.
    if (root.empty()) continue;
    const std::filesystem::path file = root / std::filesystem::path(relativePath);
    std::error_code error;
    if (std::filesystem::exists(file, error)) return file;
  }
  return {};
}

}  // namespace

std::string RejectionReason(const SkinFolders& folders, const std::u16string& relativePath, XmlReader& reader) {
  const std::filesystem::path file = LocateRejected(folders, relativePath);
  if (file.empty()) return "no longer there";
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  // A failed size query is not reported here; the read below then decides.
  if (!error && size > kMaxSkinFileBytes) return "larger than 65536 bytes";
  const std::optional<std::string> document = ReadFileBytes(file, kMaxSkinFileBytes);
  if (!document) return "cannot be read";
  std::vector<XmlElement> elements;
  if (!reader.ReadElements(*document, 2, elements)) return "not well-formed XML, or it declares a document type";
  if (elements.size() != 1 || elements[0].name != u"skin") return "not one single skin element";
  // Reached by elimination: no attribute is examined here, so the text lists the candidates.
  return "a skin attribute is missing or invalid (version, id, name, colours, maps, coat options or shape)";
}

std::string FormatSkinCatalogue(const SkinSet& set, const SkinFolders& folders,
                                const std::map<std::u16string, SkinPreviewOutcome>& previews, XmlReader& reader) {
  std::string text;
  text += "folder\tbuilt-in\t" + folders.builtIn.string() + "\n";
  text += "folder\tcustom\t" + folders.custom.string() + "\n";
  for (std::size_t i = 0; i < set.skins.size(); ++i) {
    const Skin& skin = set.skins[i];
    // A built-in skin with folder "cat" gives "built-in/cat", one without a folder plain
    // "built-in".
    const std::string origin = skin.custom ? "custom" : (skin.folder.empty() ? "built-in" : "built-in/" + Utf8(skin.folder));
    const auto preview = previews.find(skin.id);
    // A skin without an entry was never previewed, which is kept apart from a preview that failed.
    const std::string outcome = preview == previews.end()     ? "not rendered"
                                : Succeeded(preview->second.result) ? preview->second.file
                                                                    : "preview failed " + FormatFailureMessage(preview->second.result);
    text += "skin\t" + std::to_string(i) + "\t" + Utf8(skin.id) + "\t" + Utf8(skin.name) + "\t" + origin + "\t" +
            outcome + "\n";
  }
  for (const std::u16string& rejected : set.rejected)
    text += "rejected\t" + Utf8(rejected) + "\t" + RejectionReason(folders, rejected, reader) + "\n";
  for (const auto& [replaced, replacing] : set.replacements)
    text += "replaced\t" + Utf8(replaced) + "\t" + Utf8(replacing) + "\n";
  return text;
}
