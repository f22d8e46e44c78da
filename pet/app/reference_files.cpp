/*
 * Creates output folders and writes files, turning each reported error into an exception.
 */
#include "pet/app/reference_files.h"

#include <filesystem>

#include "pet/base/hresult.h"
#include "platform/files.h"

void CreateOutputFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // An already existing folder leaves the error clear, so the same folder can be used again.
  if (error) ThrowHResult(HResultFromErrno(error.value()));
}

void WriteOutputFile(const std::string& folder, const std::string& name, std::string_view text) {
  ThrowIfFailed(WriteFileDurably(std::filesystem::path(folder) / name, text));
}
