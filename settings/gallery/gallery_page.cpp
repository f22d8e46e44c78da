#include "settings/gallery/gallery_page.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

#include "platform/control_frame.h"
#include "platform/data_folders.h"
#include "settings/app/window_context.h"
#include "settings/gallery/card_builder.h"
#include "settings/gallery/favorites_file.h"
#include "settings/gallery/skin_tile.h"
#include "settings/gallery/tile_grid.h"
#include "settings/library/settings_error.h"
#include "settings/library/skin_collection.h"
#include "settings/link/pet_connection.h"
#include "settings/preview/skin_catalog.h"

namespace {

constexpr int kTilesPage = 0;
constexpr int kEmptyPage = 1;

// One of the three joined view buttons; `segment` is its place: first, middle or last.
QPushButton* ViewButton(const QString& text, const char* objectName, const char* segment) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAccessibleName(text);
  button->setCheckable(true);
  button->setAutoExclusive(false);
  button->setProperty("segment", QString::fromLatin1(segment));
  return button;
}

QPushButton* QuietButton(const QString& text, const char* objectName, const QString& accessibleName) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAccessibleName(accessibleName);
  button->setProperty("quiet", true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QString ApplySkinText(const SkinCard& card) {
  return card.id + u'|' + card.baseId + u'|' + QString::fromStdString(FormatShapeText(card.shape));
}

}  // namespace

GalleryPage::GalleryPage(WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("GalleryPage"));
  BuildLayout();
}

GalleryPage::~GalleryPage() { Dispose(); }

void GalleryPage::BuildLayout() {
  builtInButton_ = ViewButton(QStringLiteral("预设皮肤"), "ViewBuiltIn", "first");
  personalButton_ = ViewButton(QStringLiteral("我的皮肤"), "ViewPersonal", "middle");
  favoritesButton_ = ViewButton(QStringLiteral("收藏"), "ViewFavorites", "last");
  connect(builtInButton_, &QPushButton::clicked, this, [this] { Browse(GalleryView::BuiltIn); });
  connect(personalButton_, &QPushButton::clicked, this, [this] { Browse(GalleryView::Personal); });
  connect(favoritesButton_, &QPushButton::clicked, this, [this] { Browse(GalleryView::Favorites); });

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("SearchBox"));
  search_->setAccessibleName(QStringLiteral("搜索皮肤"));
  search_->setPlaceholderText(QStringLiteral("搜索名称、品种或昵称"));
  search_->setClearButtonEnabled(true);
  search_->setMinimumWidth(200);
  connect(search_, &QLineEdit::textChanged, this, [this] {
    if (context_.loaded() && catalogue_ && !filtering_) Filter({});
  });

  breeds_ = new QComboBox;
  breeds_->setObjectName(QStringLiteral("BreedMenu"));
  breeds_->setAccessibleName(QStringLiteral("品种"));
  breeds_->setMinimumContentsLength(9);
  breeds_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(breeds_, &QComboBox::currentIndexChanged, this, &GalleryPage::BreedChanged);

  refresh_ = QuietButton(QStringLiteral("↻ 刷新"), "RefreshButton", QStringLiteral("刷新皮肤列表"));
  connect(refresh_, &QPushButton::clicked, this, &GalleryPage::Reload);
  openFolder_ = QuietButton(QStringLiteral("打开皮肤文件夹"), "OpenFolderButton", QStringLiteral("打开个人皮肤文件夹"));
  openFolder_->setToolTip(QStringLiteral("放入皮肤文件后点「刷新」即可看到"));
  connect(openFolder_, &QPushButton::clicked, this, &GalleryPage::OpenFolder);

  auto* views = new QHBoxLayout;
  views->setSpacing(0);
  views->addWidget(builtInButton_);
  views->addWidget(personalButton_);
  views->addWidget(favoritesButton_);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  top->addLayout(views);
  top->addSpacing(8);
  top->addWidget(search_, 1);
  top->addWidget(breeds_);

  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("CountText"));
  count_->setProperty("muted", true);
  selectionTitle_ = new QLabel;
  selectionTitle_->setObjectName(QStringLiteral("SelectionTitle"));
  selectionTitle_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  apply_ = new QPushButton(QStringLiteral("应用皮肤"));
  apply_->setObjectName(QStringLiteral("ApplyButton"));
  apply_->setProperty("primary", true);
  connect(apply_, &QPushButton::clicked, this, &GalleryPage::ApplySelection);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  actions->addWidget(count_);
  actions->addSpacing(8);
  actions->addWidget(refresh_);
  actions->addWidget(openFolder_);
  actions->addStretch(1);
  actions->addWidget(selectionTitle_);
  actions->addWidget(apply_);

  grid_ = new TileGrid;
  connect(grid_, &TileGrid::RealisedChanged, this, &GalleryPage::QueuePreviews);

  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("EmptyState"));
  emptyText_ = new QLabel;
  emptyText_->setObjectName(QStringLiteral("EmptyText"));
  emptyText_->setAlignment(Qt::AlignCenter);
  emptyText_->setProperty("muted", true);
  emptyButton_ = new QPushButton;
  emptyButton_->setObjectName(QStringLiteral("EmptyButton"));
  connect(emptyButton_, &QPushButton::clicked, this, &GalleryPage::EmptyClick);
  auto* emptyLayout = new QVBoxLayout(empty);
  emptyLayout->addStretch(1);
  emptyLayout->addWidget(emptyText_);
  emptyLayout->addSpacing(12);
  emptyLayout->addWidget(emptyButton_, 0, Qt::AlignHCenter);
  emptyLayout->addStretch(2);

  body_ = new QStackedWidget;
  body_->insertWidget(kTilesPage, grid_);
  body_->insertWidget(kEmptyPage, empty);
  emptyText_->setText(QStringLiteral("正在读取皮肤…"));
  emptyButton_->hide();
  body_->setCurrentIndex(kEmptyPage);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addLayout(top);
  layout->addLayout(actions);
  layout->addWidget(body_, 1);
  RefreshActions();
}

void GalleryPage::Reload() {
  if (reloading_ || disposed_ || context_.dialogOpen() || context_.closing()) return;
  reloading_ = true;
  context_.DismissWarning();
  RefreshActions();
  try {
    loading_ = std::make_unique<SkinCatalog>();
  } catch (const SettingsError& error) {
    reloading_ = false;
    context_.Warn(QStringLiteral("皮肤库读取失败"), error.message());
    RefreshActions();
    emit ReloadFinished();
    return;
  }
  SkinCatalog* catalogue = loading_.get();
  connect(catalogue, &SkinCatalog::loaded, this, [this, catalogue] { LoadFinished(catalogue, {}); });
  connect(catalogue, &SkinCatalog::loadFailed, this,
          [this, catalogue](const QString& message) { LoadFinished(catalogue, message); });
  catalogue->LoadAsync(true);
}

void GalleryPage::LoadFinished(SkinCatalog* catalogue, const QString& error) {
  if (loading_.get() != catalogue) return;
  std::unique_ptr<SkinCatalog> loaded = std::move(loading_);
  if (disposed_ || context_.closing()) return;
  const bool first = !loadedOnce_;
  if (!error.isEmpty()) {
    context_.Warn(QStringLiteral("皮肤库读取失败"), error);
  } else {
    QStringList problems;
    if (!loaded->problems().trimmed().isEmpty()) problems << loaded->problems().trimmed();
    // A broken library keeps its file as it is; the built-in skins still show.
    std::unique_ptr<SkinCollection> library;
    try {
      library = std::make_unique<SkinCollection>(context_.dataFolder());
    } catch (const SettingsError& failure) {
      problems << failure.message();
    }
    std::optional<QSet<QString>> favorites;
    try {
      favorites = ReadFavorites(context_.dataFolder());
    } catch (const SettingsError& failure) {
      problems << QStringLiteral("收藏清单未能读取：") + failure.message();
    }
    const std::optional<Shape> live = first ? ReadLiveShape() : std::nullopt;

    const QString targetId = selection_ ? selection_->id : activeId_;
    Adopt(std::move(loaded));
    favorites_ = favorites.value_or(QSet<QString>());
    library_ = std::move(library);
    RebuildCards();

    SkinCardPtr active = CardWithId(activeId_);
    needsReapply_ = first ? live && active && *live != active->shape : true;
    SkinCardPtr chosen = CardWithId(targetId);
    if (!chosen) chosen = active;
    if (!chosen && !cards_.empty()) chosen = cards_.front();
    if (first && chosen && chosen->personal()) view_ = GalleryView::Personal;
    selection_.reset();
    if (chosen) SetSelection(chosen);
    loadedOnce_ = true;
    Filter(chosen ? chosen->id : QString());

    if (library_) {
      const qsizetype personalCards = std::count_if(cards_.begin(), cards_.end(), [](const SkinCardPtr& card) { return card->personal(); });
      const qsizetype missing = library_->items().size() - personalCards;
      if (missing > 0)
        problems << QStringLiteral("%1 款自定义皮肤缺少原花色，放回源文件后刷新即可恢复。").arg(missing);
    }
    if (!problems.isEmpty()) context_.Warn(QStringLiteral("部分皮肤未能读取"), problems.join(u' ').trimmed());
  }
  reloading_ = false;
  if (!loadedOnce_) {
    emptyText_->setText(QStringLiteral("皮肤列表未能读取"));
    emptyButton_->setText(QStringLiteral("重试"));
    emptyButton_->show();
  }
  RefreshActions();
  emit ReloadFinished();
}

void GalleryPage::Adopt(std::unique_ptr<SkinCatalog> catalogue) {
  std::unique_ptr<SkinCatalog> old = std::exchange(catalogue_, std::move(catalogue));
  if (old) old->Dispose();
  builtInCards_.clear();
  previewing_ = false;
}

void GalleryPage::RebuildCards() {
  cards_ = catalogue_ ? BuildCards(catalogue_->skins(), library_.get(), builtInCards_) : CardList();
  builtInCards_.clear();
  for (const SkinCardPtr& card : cards_)
    if (!card->personal()) builtInCards_.insert(card->id, card);
  SyncTiles();
}

void GalleryPage::SyncTiles() {
  std::unordered_map<const SkinCard*, SkinTile*> kept;
  for (const SkinCardPtr& card : cards_) {
    auto it = tiles_.find(card.get());
    if (it != tiles_.end()) {
      kept.emplace(card.get(), it->second);
      tiles_.erase(it);
      continue;
    }
    auto* tile = new SkinTile(card);
    tile->hide();
    connect(tile, &SkinTile::Picked, this, [this](SkinTile* t) { Pick(t->card()); });
    connect(tile, &SkinTile::ApplyRequested, this, [this](SkinTile* t) {
      if (selection_ == t->card()) ApplySelection();
    });
    connect(tile, &SkinTile::FavoriteClicked, this, [this](SkinTile* t) { ToggleFavorite(t->card()); });
    connect(tile, &SkinTile::NavigationKey, grid_, &TileGrid::Navigate);
    kept.emplace(card.get(), tile);
  }
  for (auto& [card, tile] : tiles_) tile->deleteLater();
  tiles_ = std::move(kept);
}

SkinTile* GalleryPage::TileOf(const SkinCard* card) const {
  const auto it = tiles_.find(card);
  return it == tiles_.end() ? nullptr : it->second;
}

SkinCardPtr GalleryPage::CardWithId(const QString& id) const {
  for (const SkinCardPtr& card : cards_)
    if (card->id == id) return card;
  return nullptr;
}

std::optional<Shape> GalleryPage::ReadLiveShape() const {
  Shape shape{};
  for (int i = 0; i < kShapeParameterCount; ++i) {
    const std::optional<std::int32_t> value = context_.pet().ShapeValue(i, false);
    if (!value) return std::nullopt;
    shape[static_cast<std::size_t>(i)] = *value;
  }
  return shape;
}

void GalleryPage::SetSelection(const SkinCardPtr& card) {
  selection_ = card;
  selectionTitle_->setToolTip(card ? card->name : QString());
  emit SelectionChanged(card);
  RefreshActions();
}

void GalleryPage::Pick(const SkinCardPtr& card) {
  if (!card || card == selection_ || context_.dialogOpen() || context_.closing()) return;
  const SkinCardPtr current = CardWithId(card->id);
  if (!current) return;
  SetSelection(current);
  const std::vector<SkinTile*>& shown = grid_->tiles();
  SkinTile* tile = TileOf(current.get());
  if (std::find(shown.begin(), shown.end(), tile) == shown.end()) {
    view_ = current->personal() ? GalleryView::Personal : GalleryView::BuiltIn;
    Reveal(current->id);
  }
}

void GalleryPage::ApplySelection() {
  if (!selection_ || context_.dialogOpen() || context_.closing()) return;
  const SkinCardPtr card = selection_;
  // A built-in skin with its own shape switches by id; any other carries its shape along.
  const bool plain = !card->personal() && !card->edited();
  const bool applied = plain ? context_.pet().Apply(context_.windowId(), control_command::kSelectSkin, card->id)
                             : context_.pet().Apply(context_.windowId(), control_command::kApplySkin, ApplySkinText(*card));
  if (!applied) {
    context_.Warn(QStringLiteral("换肤未成功"), QStringLiteral("无法应用皮肤，请检查桌宠连接和原始花色。"));
    return;
  }
  activeId_ = card->id;
  needsReapply_ = false;
  context_.DismissWarning();
  RefreshActions();
  context_.Confirm(QStringLiteral("已应用「") + card->name + QStringLiteral("」"));
}

QStringList GalleryPage::BuiltInNames() const {
  QStringList names;
  for (const SkinCardPtr& card : cards_)
    if (!card->personal()) names << card->name;
  return names;
}

void GalleryPage::AdoptLibrary(SkinCollection library, const QString& activeId) {
  library_ = std::make_unique<SkinCollection>(std::move(library));
  activeId_ = activeId;
  needsReapply_ = false;
  RebuildCards();
  const SkinCardPtr card = CardWithId(activeId);
  if (card && card->personal()) view_ = GalleryView::Personal;
  selection_.reset();
  if (card) SetSelection(card);
  Reveal(activeId);
}

void GalleryPage::ToggleFavorite(const SkinCardPtr& card) {
  if (!card) return;
  const bool wasFavorite = favorites_.contains(card->id);
  if (wasFavorite)
    favorites_.remove(card->id);
  else
    favorites_.insert(card->id);
  try {
    SaveFavorites(context_.dataFolder(), favorites_);
  } catch (const SettingsError& error) {
    if (wasFavorite)
      favorites_.insert(card->id);
    else
      favorites_.remove(card->id);
    context_.Warn(QStringLiteral("收藏未保存"), error.message());
  }
  card->Mark(card == selection_, card->id == activeId_, favorites_.contains(card->id));
  if (SkinTile* tile = TileOf(card.get())) tile->Refresh();
  if (view_ == GalleryView::Favorites && search_->text().trimmed().isEmpty()) Filter({});
}

void GalleryPage::Browse(GalleryView view) {
  view_ = view;
  Reveal({});
}

void GalleryPage::Reveal(const QString& revealId) {
  filtering_ = true;
  search_->clear();
  breedFilter_.clear();
  filtering_ = false;
  Filter(revealId);
}

void GalleryPage::EmptyClick() {
  if (!loadedOnce_) {
    Reload();
    return;
  }
  if (search_->text().trimmed().isEmpty() && breedFilter_.isEmpty()) view_ = GalleryView::BuiltIn;
  Reveal({});
}

void GalleryPage::BreedChanged(int index) {
  if (filtering_ || index < 0 || index >= static_cast<int>(breedMenu_.size())) return;
  breedFilter_ = breedMenu_[static_cast<std::size_t>(index)].label;
  Filter({});
}

void GalleryPage::Filter(const QString& revealId) {
  filtering_ = true;
  const GalleryFilterResult result = FilterCards(cards_, favorites_, GalleryQuery{view_, breedFilter_, search_->text()});
  builtInButton_->setChecked(result.builtInPressed);
  personalButton_->setChecked(result.personalPressed);
  favoritesButton_->setChecked(result.favoritesPressed);

  breedMenu_ = result.breedMenu;
  {
    const QSignalBlocker blocker(breeds_);
    breeds_->clear();
    for (const BreedMenuEntry& entry : breedMenu_) breeds_->addItem(entry.text);
    breeds_->setCurrentIndex(result.breedMenuIndex);
  }

  std::vector<SkinTile*> shown;
  SkinTile* reveal = nullptr;
  for (const SkinCardPtr& card : result.tiles) {
    SkinTile* tile = TileOf(card.get());
    if (tile == nullptr) continue;
    shown.push_back(tile);
    if (card->id == revealId) reveal = tile;
  }
  grid_->ShowTiles(shown);
  grid_->ScrollTo(reveal != nullptr ? reveal : shown.empty() ? nullptr : shown.front());

  count_->setText(result.countText);
  if (shown.empty()) {
    emptyText_->setText(result.emptyText);
    emptyButton_->setText(result.emptyButton);
    emptyButton_->show();
    body_->setCurrentIndex(kEmptyPage);
  } else {
    body_->setCurrentIndex(kTilesPage);
  }
  filtering_ = false;
  RefreshActions();
  QueuePreviews();
}

void GalleryPage::RefreshActions() {
  if (filtering_ || context_.closing()) return;
  for (const SkinCardPtr& card : cards_) {
    const SkinCard::Changes changes = card->Mark(card == selection_, card->id == activeId_, favorites_.contains(card->id));
    if (changes.marks || changes.favorite)
      if (SkinTile* tile = TileOf(card.get())) tile->Refresh();
  }
  selectionTitle_->setText(selection_ ? selection_->name : QString());
  const QString text = !selection_                  ? QStringLiteral("应用皮肤")
                       : selection_->id != activeId_ ? QStringLiteral("应用皮肤")
                       : needsReapply_              ? QStringLiteral("重新应用")
                                                    : QStringLiteral("已应用");
  apply_->setText(text);
  apply_->setAccessibleName(text);
  apply_->setEnabled(selection_ && !reloading_ && text != u"已应用" && context_.petKnown());
  refresh_->setEnabled(!reloading_);
  openFolder_->setEnabled(!reloading_);
}

void GalleryPage::Shown() { QueuePreviews(); }

void GalleryPage::SetActiveSkin(const QString& id) {
  activeId_ = id;
  RefreshActions();
}

void GalleryPage::QueuePreviews() {
  if (previewing_ || disposed_ || context_.closing()) return;
  previewing_ = true;
  RenderNext();
}

void GalleryPage::RenderNext() {
  if (disposed_ || context_.closing() || !catalogue_ || !isVisible()) {
    previewing_ = false;
    return;
  }
  SkinCardPtr next;
  for (SkinTile* tile : grid_->RealisedTiles()) {
    const SkinCardPtr& card = tile->card();
    if (!card->requested && CardWithId(card->id) == card) {
      next = card;
      break;
    }
  }
  if (!next) {
    previewing_ = false;
    return;
  }
  next->requested = true;
  SkinCatalog* catalogue = catalogue_.get();
  const std::optional<Shape> shape = next->personal() ? std::optional<Shape>(next->shape) : std::nullopt;
  catalogue->RenderAsync(next->index, shape, [this, catalogue, card = next](const QImage& image, const QString& error) {
    if (disposed_ || catalogue != catalogue_.get()) return;
    if (!error.isEmpty()) {
      previewing_ = false;
      if (isVisible()) context_.Warn(QStringLiteral("预览暂不可用"), error);
      return;
    }
    if (!image.isNull() && CardWithId(card->id) == card) {
      card->preview = image;
      if (SkinTile* tile = TileOf(card.get())) tile->Refresh();
      emit PreviewShown(card->id);
    }
    RenderNext();
  });
}

void GalleryPage::OpenFolder() {
  std::filesystem::path folder;
  if (catalogue_ && !catalogue_->userSkinsFolder().trimmed().isEmpty())
    folder = catalogue_->userSkinsFolder().toStdString();
  else if (!LocalDataFolder().empty())
    folder = LocalDataFolder() / "Purrkey" / "skins";
  if (folder.empty()) {
    context_.Warn(QStringLiteral("无法打开文件夹"), QStringLiteral("系统找不到指定的路径。"));
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    context_.Warn(QStringLiteral("无法打开文件夹"), SystemErrorMessage(HResultFromErrno(error.value())));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string()))))
    context_.Warn(QStringLiteral("无法打开文件夹"), QStringLiteral("没有可以打开文件夹的程序。"));
}

void GalleryPage::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (loading_) loading_->Dispose();
  if (catalogue_) catalogue_->Dispose();
  loading_.reset();
  catalogue_.reset();
}
