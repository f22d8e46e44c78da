/*
 * Hands out one checked line per NextLine call, refilling the chunk only once it is used up, so
 * bytes after a line feed wait for the next call.
 */
#include "pet/link/preview_line_reader.h"

namespace {

bool IsRequestCharacter(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '|'; }

}  // namespace

std::optional<std::string> PreviewLineReader::Stop(End end) {
  end_ = end;
  return std::nullopt;
}

std::optional<std::string> PreviewLineReader::NextLine() {
  std::string line;
  for (;;) {
    if (chunkPos_ == chunkSize_) {
      const long count = read_(chunk_, kChunkBytes);
      if (count <= 0) return Stop(count == 0 ? End::kEndOfInput : End::kReadFailed);
      chunkSize_ = static_cast<std::size_t>(count);
      chunkPos_ = 0;
    }
    const char c = chunk_[chunkPos_++];
    if (c == '\r') continue;
    if (c == '\n') {
      if (line.empty()) return Stop(End::kMalformed);
      return line;
    }
    // The length is tested before appending: 128 characters pass, the 129th stops the reader.
    if (!IsRequestCharacter(c) || line.size() == kMaxLineLength) return Stop(End::kMalformed);
    line += c;
  }
}
