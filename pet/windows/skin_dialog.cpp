/*
 * Runs the skin picker from a control table and two callbacks. Refresh reloads the skins and fills
 * the list, then UpdateSelection asks the preview callback for pixels, stores them in preview_ and
 * schedules a repaint that ends in DrawPreview. Apply hands the selected skin to the other
 * callback and closes the dialog on success. selectedId_ ties these steps together: it survives a
 * reload, while row numbers may not. Closing drops the callbacks, so code that can run afterwards
 * tests them or open_ first.
 */
#include "pet/windows/skin_dialog.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <system_error>

#include "pet/windows/skin_dialog_layout.h"
#include "platform/xml_document_reader.h"

namespace {

constexpr char kSkippedPrefix[] = "已跳过无效皮肤：";
constexpr char kPreviewFailed[] = "预览失败，请检查皮肤 PNG 的格式与尺寸。";
constexpr char kApplyFailed[] = "应用失败，请刷新后重试。";
constexpr char kCustomFolderFailed[] = "无法打开自定义目录。";

QString Text(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// An owner-drawn static control: its painting is the dialog's.
class OwnerDrawnArea : public QWidget {
 public:
  OwnerDrawnArea(QWidget* parent, std::function<void(QWidget&)> draw) : QWidget(parent), draw_(std::move(draw)) {}

 protected:
  void paintEvent(QPaintEvent*) override { draw_(*this); }

 private:
  std::function<void(QWidget&)> draw_;
};

// The second family serves where the first is not installed. BuildControls measures this font, so
// changing it rescales the whole dialog.
QFont DialogFont() {
  QFont font(QStringLiteral("Microsoft YaHei UI"), 9);
  font.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Noto Sans CJK SC")});
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Averages 52 letters with rounding: a total of 390 pixels gives 15, then 16 / 2 = 8 for a true
  // average of 7.5.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace

QImage PreviewToImage(const PreviewImage& preview) {
  // Qt's RGB32 layout expects 0xFF in the top byte, which the preview's pixels leave at zero, so
  // it is set on each one.
  QImage image(preview.width, preview.height, QImage::Format_RGB32);
  for (int y = 0; y < preview.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < preview.width; ++x)
      row[x] = 0xFF000000u | preview.pixels[static_cast<std::size_t>(y) * preview.width + x];
  }
  return image;
}

SkinDialog::SkinDialog(SkinFolders folders, std::u16string selectedId, PreviewCallback preview, ApplyCallback apply)
    : folders_(std::move(folders)),
      selectedId_(std::move(selectedId)),
      previewCallback_(std::move(preview)),
      applyCallback_(std::move(apply)) {
  setObjectName(QStringLiteral("310"));
  setWindowTitle(QStringLiteral("猫咪皮肤"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Must come before BuildControls, which takes its base units from font(). Refresh comes last
  // because it writes to the controls.
  setFont(DialogFont());
  BuildControls();
  Refresh();
}

SkinDialog::~SkinDialog() = default;

void SkinDialog::BuildControls() {
  const DialogBaseUnits base = BaseUnitsOf(font());
  setFixedSize(DialogUnitsToPixels(kSkinDialogUnits, base));
  for (const SkinDialogControl& control : SkinDialogControls()) {
    const QString text = QString::fromUtf8(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case SkinDialogControlKind::kLabel: {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case SkinDialogControlKind::kList: widget = list_ = new QListWidget(this); break;
      case SkinDialogControlKind::kPreview:
        widget = previewArea_ = new OwnerDrawnArea(this, [this](QWidget& area) { DrawPreview(area); });
        break;
      case SkinDialogControlKind::kButton:
      case SkinDialogControlKind::kDefaultButton: {
        auto* button = new QPushButton(text, this);
        button->setDefault(control.kind == SkinDialogControlKind::kDefaultButton);
        // Keeps Enter on the one button marked as default; an auto-default button would take that
        // role over when it gets the focus.
        button->setAutoDefault(false);
        widget = button;
        break;
      }
    }
    // The findChild calls below look controls up by this name. The table must hold every id they
    // ask for, since the resulting pointers are used without a null check.
    widget->setObjectName(QString::number(control.id));
    widget->setGeometry(DialogUnitsToPixels(control.units, base));
  }
  name_ = findChild<QLabel*>(QString::number(kSkinDialogName));
  description_ = findChild<QLabel*>(QString::number(kSkinDialogDescription));
  status_ = findChild<QLabel*>(QString::number(kSkinDialogStatus));
  customFolder_ = findChild<QPushButton*>(QString::number(kSkinDialogCustomFolder));
  apply_ = findChild<QPushButton*>(QString::number(kSkinDialogApply));

  connect(list_, &QListWidget::currentRowChanged, this, [this] { UpdateSelection(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Apply(); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(findChild<QPushButton*>(QString::number(kSkinDialogCancel)), &QPushButton::clicked, this,
          [this] { close(); });
  connect(findChild<QPushButton*>(QString::number(kSkinDialogRefresh)), &QPushButton::clicked, this,
          [this] { Refresh(); });
  connect(customFolder_, &QPushButton::clicked, this, [this] { OpenCustomFolder(); });
}

void SkinDialog::Refresh() {
  QtXmlReader reader;
  LoadSkinSet(skins_, folders_, reader);
  // The first row stands in when the remembered id is no longer listed; UpdateSelection then makes
  // that row's id the remembered one.
  int selectedRow = 0;
  {
    // Without the blocker, setCurrentRow would trigger UpdateSelection as well as the call at the
    // end, and the preview would be rendered twice.
    const QSignalBlocker quiet(list_);
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (std::size_t i = 0; i < skins_.skins.size(); ++i) {
      list_->addItem(Text(skins_.skins[i].name));
      if (skins_.skins[i].id == selectedId_) selectedRow = static_cast<int>(i);
    }
    list_->setCurrentRow(selectedRow);
    list_->setUpdatesEnabled(true);
  }
  customFolder_->setEnabled(!skins_.customFolder.empty());
  UpdateSelection();
}

// Device pixels, as the preview is rendered for the screen's real resolution: an area of 400 × 250
// at a ratio of 1.5 gives 600 × 375.
QSize SkinDialog::PreviewPixelSize() const { return previewArea_->size() * previewArea_->devicePixelRatio(); }

void SkinDialog::UpdateSelection() {
  const int row = list_->currentRow();
  // The row is -1 when the list is empty; the texts, preview and selected id then stay as they
  // were.
  if (row < 0 || static_cast<std::size_t>(row) >= skins_.skins.size()) return;
  const Skin& skin = skins_.skins[static_cast<std::size_t>(row)];
  selectedId_ = skin.id;
  name_->setText(Text(skin.name));
  description_->setText(Text(skin.description));
  preview_ = PreviewImage{};

  const QSize size = PreviewPixelSize();
  const HRESULT hr = size.isEmpty() || !previewCallback_ ? E_FAIL
                                                          : previewCallback_(skin, size.width(), size.height(), preview_);
  // Discards whatever the callback may have written before it failed.
  if (Failed(hr)) preview_ = PreviewImage{};
  // A skin can be applied only once its preview has succeeded. Apply tests this button state, so
  // the rule covers double-clicks too.
  apply_->setEnabled(Succeeded(hr));
  // A failed preview takes precedence over the notice about skipped skins, and that notice names
  // only the first one rejected.
  if (Failed(hr))
    status_->setText(QString::fromUtf8(kPreviewFailed));
  else if (!skins_.rejected.empty())
    status_->setText(QString::fromUtf8(kSkippedPrefix) + Text(skins_.rejected.front()));
  else
    status_->clear();
  previewArea_->update();
}

void SkinDialog::DrawPreview(QWidget& area) {
  QPainter painter(&area);
  painter.fillRect(area.rect(), QColor::fromRgb(kPreviewBackground));
  const QSize size = PreviewPixelSize();
  // Pixels are drawn only at the exact size they were rendered for, so a change of the device
  // pixel ratio leads to a new render, not to a stretched picture.
  if (!preview_.pixels.empty() && QSize(preview_.width, preview_.height) == size) {
    QImage image = PreviewToImage(preview_);
    // Makes one image pixel cover one device pixel; without it the picture would be drawn too
    // large on a scaled screen.
    image.setDevicePixelRatio(area.devicePixelRatio());
    painter.drawImage(QPoint(0, 0), image);
    return;
  }
  // Several paints may arrive before the queued call runs; the flag lets only the first of them
  // post it.
  if (rerenderPending_) return;
  rerenderPending_ = true;
  // Queued because UpdateSelection renders and changes other widgets, which does not belong inside
  // a paint event.
  QMetaObject::invokeMethod(this, [this] { RerenderWhenResized(); }, Qt::QueuedConnection);
}

void SkinDialog::RerenderWhenResized() {
  rerenderPending_ = false;
  // Both conditions are tested now, not when the call was posted: the dialog may have closed
  // since, or a new selection may already have rendered at the right size.
  if (open_ && QSize(preview_.width, preview_.height) != PreviewPixelSize()) UpdateSelection();
}

void SkinDialog::Apply() {
  // A double-click in the list gets here even while the button is disabled.
  if (!apply_->isEnabled() || !applyCallback_) return;
  // Held by value, so a refresh while the callback is running cannot change the skin being
  // applied.
  const Skin record = FindSkin(skins_, selectedId_);
  // A copy: the dialog may be closed while the callback's prompt is up.
  const ApplyCallback apply = applyCallback_;
  const HRESULT hr = apply(record);
  // Tested before the other outcomes so that a cancelled prompt shows no failure message.
  if (hr == E_ABORT) return;
  if (Succeeded(hr)) {
    close();
    return;
  }
  status_->setText(QString::fromUtf8(kApplyFailed));
}

void SkinDialog::OpenCustomFolder() {
  // The error_code overload reports failure without throwing, and a folder that already exists is
  // not an error.
  std::error_code error;
  std::filesystem::create_directories(skins_.customFolder, error);
  const bool opened =
      !error && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(skins_.customFolder.string())));
  if (!opened) status_->setText(QString::fromUtf8(kCustomFolderFailed));
}

// QDialog calls this for Escape. Going through close() makes closeEvent run, so every way out
// drops the callbacks.
void SkinDialog::reject() { close(); }

// Closing drops what the dialog was opened with; the widget stays until its owner replaces it.
void SkinDialog::closeEvent(QCloseEvent* event) {
  open_ = false;
  previewCallback_ = nullptr;
  applyCallback_ = nullptr;
  rerenderPending_ = false;
  preview_ = PreviewImage{};
  event->accept();
}
