/*
 * Serves preview requests over the standard streams. RunPreviewService checks the streams and the
 * folder, then the service loads the catalogue, writes the listing and answers one request at a
 * time. The listing must go out first, because requests name skins by their position in it. A
 * well-formed request that fails gets "error" and the loop goes on, while a malformed line or a
 * stream failure throws and ends the service.
 */
#include "pet/link/preview_service.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "pet/link/preview_line_reader.h"
#include "pet/link/preview_listing.h"
#include "pet/link/preview_request.h"
#include "pet/link/shape_frame_memory.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/pet_state.h"
#include "pet/render/skin_resources.h"
#include "pet/skins/skin_set.h"
#include "platform/data_folders.h"
#include "platform/standard_pipes.h"
#include "platform/xml_document_reader.h"

namespace {

namespace fs = std::filesystem;

// A name of ours inside the folder, never a way out of it: one plain component, and no link or
// other special file already standing in its place.
std::optional<fs::path> OutputFile(const fs::path& folder, const std::string& name) {
  const fs::path component(name);
  if (name.empty() || name == "." || name == ".." || component.has_parent_path() || component.is_absolute())
    return std::nullopt;
  const fs::path file = folder / component;
  std::error_code error;
  // symlink_status looks at the link itself rather than its target, so a link is refused as not
  // regular. A name not yet in use passes.
  const fs::file_status status = fs::symlink_status(file, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) return std::nullopt;
  return file;
}

std::string OutputFileName(const PreviewRequest& request) {
  return request.output == PreviewOutput::kIndexFile ? std::to_string(request.index) + ".png" : "shape.png";
}

class PreviewService {
 public:
  PreviewService(PetState& pet, Skin& activeSkin, fs::path folder, std::unique_ptr<ShapeFrameMemory> frame)
      : pet_(pet), activeSkin_(activeSkin), folder_(std::move(folder)), frame_(std::move(frame)) {
    QtXmlReader reader;
    // The catalogue is loaded once, so an index keeps its meaning for as long as the service runs.
    LoadSkinSet(skins_, DefaultSkinFolders(), reader);
  }

  void WriteListing() {
    ThrowIfFailed(WriteStandardOutput(PreviewListing(skins_, SharedFrameSide())));
  }

  void Serve() {
    PreviewLineReader lines(ReadStandardInput);
    while (const std::optional<std::string> line = lines.NextLine()) {
      const std::optional<PreviewRequest> request = ParsePreviewRequest(*line, SharedFrameSide());
      if (!request) ThrowHResult(E_INVALIDARG);
      const HRESULT hr = Answer(*request);
      // Details go to standard error because standard output carries only the listing and one
      // reply per request.
      if (Failed(hr)) std::fprintf(stderr, "%s: %s\n", line->c_str(), FormatFailureMessage(hr).c_str());
      ThrowIfFailed(WriteStandardOutput(Succeeded(hr) ? "ok\n" : "error\n"));
    }
    switch (lines.end()) {
      // errno must still hold the failed read's reason here, so put no call that could change it
      // between the read and this line.
      case PreviewLineReader::End::kReadFailed: ThrowHResult(HResultFromErrno());
      case PreviewLineReader::End::kMalformed: ThrowHResult(E_INVALIDARG);
      default: return;
    }
  }

 private:
  // The listing and the parser both take the side from here, so the announced limit and the
  // enforced one agree.
  std::optional<int> SharedFrameSide() const {
    return frame_ ? std::optional<int>(frame_->largestSide()) : std::nullopt;
  }

  HRESULT Answer(const PreviewRequest& request) {
    // The parser knows only the digits, so the index is checked against the catalogue here: with 3
    // skins, 3 is already out of range.
    if (request.index < 0 || static_cast<std::size_t>(request.index) >= skins_.skins.size()) return E_INVALIDARG;
    const Skin& skin = skins_.skins[static_cast<std::size_t>(request.index)];
    // Skin resources are applied only when the skin changes; loadedIndex_ starts empty, so the
    // first request applies them.
    if (loadedIndex_ != request.index) {
      if (const HRESULT hr = pet_.renderer->ApplySkinResources(SkinResourcesOf(skin)); Failed(hr)) return hr;
      activeSkin_ = skin;
      loadedIndex_ = request.index;
    }
    pet_.SetCameraMode(request.camera);
    // Set for every request, since the pet still has the previous request's shape even when the
    // skin stays the same.
    pet_.SetShape(request.shape.value_or(skin.shape));
    if (const HRESULT hr = pet_.RenderStill(request.width, request.height); Failed(hr)) return hr;
    // frame_ is not null here: the parser chooses shared memory only when SharedFrameSide gave it
    // a side.
    if (request.output == PreviewOutput::kSharedMemory) return frame_->WriteFrame(*pet_.renderer);
    const std::optional<fs::path> file = OutputFile(folder_, OutputFileName(request));
    if (!file) return HResultFromErrno(EACCES);
    return pet_.renderer->SaveFramePng(file->string());
  }

  PetState& pet_;
  Skin& activeSkin_;
  const fs::path folder_;
  const std::unique_ptr<ShapeFrameMemory> frame_;
  SkinSet skins_;
  std::optional<int> loadedIndex_;
};

}  // namespace

void RunPreviewService(PetState& pet, Skin& activeSkin, const std::string& outputFolder,
                       const std::string& mappingName) {
  std::error_code error;
  if (!StandardStreamsArePipes() || !fs::is_directory(outputFolder, error)) ThrowHResult(E_INVALIDARG);
  IgnoreBrokenPipes();
  // Open gives null for a mapping it cannot use; the service then runs without a shared frame and
  // writes PNG files only.
  PreviewService service(pet, activeSkin, outputFolder, ShapeFrameMemory::Open(mappingName));
  service.WriteListing();
  service.Serve();
}
