/*
 * Writes the new contents to a temporary file beside the target, then moves it into place.
 */
#include "settings/base/replace_file.h"

#include <QUuid>
#include <system_error>

#include "platform/files.h"
#include "settings/library/settings_error.h"

void ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) ThrowIfSystemFailed(HResultFromErrno(error.value()));
  // A fresh name each time keeps two writers from sharing a temporary file.
  const std::string suffix = "." + QUuid::createUuid().toString(QUuid::Id128).toStdString();
  const std::filesystem::path temporary = file.string() + suffix;
  HRESULT hr = WriteFileDurably(temporary, bytes);
  if (Succeeded(hr)) hr = ReplaceFileDurably(temporary, file);
  // Runs before the throw so that a failure leaves no temporary behind. After a successful move
  // there is nothing to remove, which is no error; the result stays in hr.
  std::filesystem::remove(temporary, error);
  ThrowIfSystemFailed(hr);
}
