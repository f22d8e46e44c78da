#pragma once
// Assembles the preview service's request lines from its input, a chunk of at most 512 bytes at a
// time. Only digits, ",", "|", carriage return (dropped) and line feed (ends a line) may arrive.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class PreviewLineReader {
 public:
  static constexpr std::size_t kChunkBytes = 512;
  static constexpr std::size_t kMaxLineLength = 128;

  // Fills up to `capacity` bytes; returns the count, 0 at the end of input, negative on failure.
  using ReadChunk = std::function<long(char* buffer, std::size_t capacity)>;

  explicit PreviewLineReader(ReadChunk read) : read_(std::move(read)) {}

  enum class End { kNone, kEndOfInput, kReadFailed, kMalformed };

  // The next line; nullopt ends the service, and end() tells why: the end of input or a failed
  // read (also in the middle of a line), or a malformed line (a forbidden character, more than
  // 128 characters, or nothing at all).
  std::optional<std::string> NextLine();
  End end() const { return end_; }

 private:
  std::optional<std::string> Stop(End end);

  ReadChunk read_;
  char chunk_[kChunkBytes];
  std::size_t chunkSize_ = 0;
  std::size_t chunkPos_ = 0;
  End end_ = End::kNone;
};
