#pragma once
// The pet's own skin picker (dialog 310), used when the settings program cannot be started: the
// available skins, a rendered preview of the selected one with its name and description, the
// custom folder, a rescan, and "应用". Every control's object name is its control id.
#include <QDialog>
#include <functional>
#include <string>

#include "pet/base/hresult.h"
#include "pet/skins/skin_set.h"
#include "pet/windows/skin_dialog_preview.h"

class QImage;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// The preview as the dialog draws it.
QImage PreviewToImage(const PreviewImage& preview);

class SkinDialog : public QDialog {
 public:
  using PreviewCallback = std::function<HRESULT(const Skin& skin, int width, int height, PreviewImage& image)>;
  // E_ABORT when the user cancelled; the dialog then stays open.
  using ApplyCallback = std::function<HRESULT(const Skin& skin)>;

  // Builds the controls and fills them from the folders, selecting `selectedId` when listed.
  SkinDialog(SkinFolders folders, std::u16string selectedId, PreviewCallback preview, ApplyCallback apply);
  ~SkinDialog() override;

  // Until it is closed; a closed dialog has dropped its callbacks and preview.
  bool IsOpen() const { return open_; }
  const std::u16string& selectedId() const { return selectedId_; }
  const SkinSet& skins() const { return skins_; }
  const PreviewImage& preview() const { return preview_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Refresh();
  void UpdateSelection();
  void Apply();
  void OpenCustomFolder();
  QSize PreviewPixelSize() const;
  void DrawPreview(QWidget& area);
  void RerenderWhenResized();

  SkinFolders folders_;
  SkinSet skins_;
  std::u16string selectedId_;
  PreviewCallback previewCallback_;
  ApplyCallback applyCallback_;
  PreviewImage preview_;
  bool rerenderPending_ = false;
  bool open_ = true;

  QListWidget* list_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* previewArea_ = nullptr;
  QPushButton* customFolder_ = nullptr;
  QPushButton* apply_ = nullptr;
};
