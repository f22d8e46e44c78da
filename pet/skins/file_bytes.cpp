/*
 * Reads a regular file whole, checking its size against the limit before allocating memory for it.
 */
#include "pet/skins/file_bytes.h"

#include <fstream>
#include <system_error>

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Read one byte past the size so a file that grew since is noticed.
  std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // For size 10, 11 bytes are requested: receiving 11 means the file grew and fails, while 7 means
  // it shrank and is accepted.
  if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) > size) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}
