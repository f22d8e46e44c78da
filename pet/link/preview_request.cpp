/*
 * Reads a request line by cutting fields off its front. A line without a bar is an index alone and
 * keeps the defaults: camera 0, no shape, index file. Otherwise the camera decides the size, the
 * output and whether a side field follows, and whatever remains is the shape text. The first field
 * that does not fit ends the parse with nullopt.
 */
#include "pet/link/preview_request.h"

#include <algorithm>

#include "pet/base/pet_size.h"

namespace {

constexpr int kThumbnailWidth = 504;
constexpr int kDefaultShapeSide = 640;

// 1 to maxDigits decimal digits.
std::optional<int> ParseNumber(std::string_view text, std::size_t maxDigits) {
  // The digit limit also guards the sum below: with the callers' limits of 5 and 4 digits the
  // value stays within 99999.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// Cuts the text up to the next "|" (which must exist) off the front of `rest`.
std::optional<std::string_view> TakeField(std::string_view& rest) {
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view field = rest.substr(0, bar);
  rest.remove_prefix(bar + 1);
  return field;
}

void SetSize(PreviewRequest& request, int width, int height) {
  request.width = width;
  request.height = height;
}

}  // namespace

std::optional<PreviewRequest> ParsePreviewRequest(std::string_view line, std::optional<int> sharedFrameSide) {
  PreviewRequest request;
  std::string_view rest = line;
  // Without a bar TakeField leaves `rest` alone and the whole line is the index: "12" is skin 12.
  const std::optional<std::string_view> indexField = TakeField(rest);
  const std::optional<int> index = ParseNumber(indexField ? *indexField : line, 5);
  if (!index) return std::nullopt;
  request.index = *index;
  if (!indexField) {
    SetSize(request, kThumbnailWidth, PetHeightForWidth(kThumbnailWidth));
    return request;
  }

  const std::optional<std::string_view> cameraField = TakeField(rest);
  if (!cameraField || cameraField->size() != 1 || (*cameraField)[0] < '0' || (*cameraField)[0] > '2')
    return std::nullopt;
  request.camera = (*cameraField)[0] - '0';
  request.output = PreviewOutput::kShapeFile;
  if (request.camera == 0) {
    SetSize(request, kThumbnailWidth, PetHeightForWidth(kThumbnailWidth));
  } else if (sharedFrameSide) {
    // The side field is taken only with a shared frame, so the listing header decides which form a
    // client must send. Zero is refused, as is a side above the announced one.
    const std::optional<std::string_view> sideField = TakeField(rest);
    const std::optional<int> side = sideField ? ParseNumber(*sideField, 4) : std::nullopt;
    if (!side || *side < 1 || *side > *sharedFrameSide) return std::nullopt;
    request.output = PreviewOutput::kSharedMemory;
    SetSize(request, *side, *side);
  } else {
    SetSize(request, kDefaultShapeSide, kDefaultShapeSide);
  }

  request.shape = ParseShapeText(rest, false);
  if (!request.shape) return std::nullopt;
  return request;
}
