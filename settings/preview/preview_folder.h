#pragma once
// The preview service's output folder: a fresh "Purrkey-preview-…" folder in the temporary folder,
// marked as held by this program for as long as it exists, and removed with everything in it.
#include <QString>

class PreviewFolder {
 public:
  // Throws SettingsError with the system's message.
  PreviewFolder();
  ~PreviewFolder();  // removes the folder
  PreviewFolder(const PreviewFolder&) = delete;
  PreviewFolder& operator=(const PreviewFolder&) = delete;

  const QString& path() const { return path_; }

  // Folders of earlier runs whose program was killed before it could remove them: removed when
  // they carry this program's mark and no living process holds it.
  static void RemoveAbandoned();

 private:
  QString path_;
  int markFd_ = -1;
};
