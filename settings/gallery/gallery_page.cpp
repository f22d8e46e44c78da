/*
 * Holds the gallery's state and keeps its widgets in step with it: the catalogue, the library, the
 * favourites, the cards built from them and one tile for each card. Reload fetches a new catalogue
 * in the background, and LoadFinished either adopts it through TakeLoad or drops it when the page
 * has moved on. Changes of view, search or breed end in Filter, which chooses the tiles, and
 * RefreshActions then sets marks and buttons from the current state. Thumbnails are rendered one
 * at a time for the tiles the grid has realised. `filtering_`, `reloading_` and `previewing_` keep
 * these paths from starting each other again.
 */
#include "settings/gallery/gallery_page.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

#include "platform/control_frame.h"
#include "platform/data_folders.h"
#include "settings/app/window_context.h"
#include "settings/flows/pet_skin_target.h"
#include "settings/gallery/card_builder.h"
#include "settings/gallery/favorites_file.h"
#include "settings/gallery/skin_tile.h"
#include "settings/gallery/tile_grid.h"
#include "settings/library/settings_error.h"
#include "settings/library/skin_collection.h"
#include "settings/link/pet_connection.h"
#include "settings/preview/skin_catalog.h"

namespace {

// Places in `body_`; the pages are inserted in this order, so their numbers hold.
constexpr int kTilesPage = 0;
constexpr int kEmptyPage = 1;

// One of the three joined view buttons; `segment` is its place: first, middle or last.
QPushButton* ViewButton(const QString& text, const char* objectName, const char* segment) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAccessibleName(text);
  // A click toggles a checkable button by itself, even the one already pressed; Filter then sets
  // all three from its result. They are not exclusive because during a search none of them is
  // pressed.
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

}  // namespace

GalleryPage::GalleryPage(WindowContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("GalleryPage"));
  BuildLayout();
  BuildShortcuts();
}

GalleryPage::~GalleryPage() { Dispose(); }

// Creates the widgets once and starts on the empty page with a reading message, which stays until
// a load succeeds or fails. RefreshActions comes last because it uses the labels, buttons and menu
// items made here.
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
  // Also fires when Reveal clears the box; `filtering_` holds it back then, so the list is
  // filtered once and not twice.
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
  unsaved_ = new QLabel(QStringLiteral("● 有未保存的调整"));
  unsaved_->setObjectName(QStringLiteral("UnsavedMark"));
  unsaved_->setProperty("muted", true);
  unsaved_->hide();
  more_ = new QPushButton(QStringLiteral("⋯"));
  more_->setObjectName(QStringLiteral("MoreActionsButton"));
  more_->setAccessibleName(QStringLiteral("更多操作"));
  more_->setToolTip(QStringLiteral("更多操作"));
  auto* moreMenu = new QMenu(more_);
  moreMenu->setObjectName(QStringLiteral("MoreActionsMenu"));
  rename_ = moreMenu->addAction(QStringLiteral("重命名…"), this, &GalleryPage::RenameRequested);
  rename_->setObjectName(QStringLiteral("RenameItem"));
  remove_ = moreMenu->addAction(QStringLiteral("删除副本…"), this, &GalleryPage::RemoveRequested);
  remove_->setObjectName(QStringLiteral("RemoveItem"));
  more_->setMenu(moreMenu);
  apply_ = new QPushButton(QStringLiteral("应用皮肤"));
  apply_->setObjectName(QStringLiteral("ApplyButton"));
  apply_->setProperty("primary", true);
  connect(apply_, &QPushButton::clicked, this, &GalleryPage::ApplyRequested);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  actions->addWidget(count_);
  actions->addSpacing(8);
  actions->addWidget(refresh_);
  actions->addWidget(openFolder_);
  actions->addStretch(1);
  actions->addWidget(unsaved_);
  actions->addWidget(selectionTitle_);
  actions->addWidget(more_);
  actions->addWidget(apply_);

  grid_ = new TileGrid;
  // Scrolling can bring in tiles that have no picture yet, so each change of the realised tiles
  // wakes the preview chain.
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

void GalleryPage::BuildShortcuts() {
  // Shortcuts of a widget only work while it is visible: these belong to the gallery page alone.
  const auto add = [this](const QKeySequence& keys, auto action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  // The keys follow what RefreshActions made available: F2 needs a personal skin, while Delete
  // also serves the reset of an edited built-in one.
  add(QKeySequence(Qt::Key_F2), [this] {
    if (rename_->isVisible() && more_->isVisible() && more_->isEnabled()) emit RenameRequested();
  });
  add(QKeySequence(QKeySequence::Delete), [this] {
    if (more_->isVisible() && more_->isEnabled()) emit RemoveRequested();
  });
  add(QKeySequence(QKeySequence::Find), [this] {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
  });
}

void GalleryPage::Reload() {
  if (reloading_ || disposed_ || context_.dialogOpen() || context_.closing()) return;
  // Unsaved values block a reload only while the editor's preview is attached; otherwise it goes
  // ahead and TakeLoad checks that they still fit.
  if (editor_.dirty() && editor_.previewAttached()) return;
  // These two record the state at the start, so LoadFinished can tell whether editing began or the
  // library changed meanwhile.
  reloadWithEdits_ = editor_.dirty();
  reloadLibraryGeneration_ = libraryGeneration_;
  reloading_ = true;
  context_.DismissWarning();
  RefreshActions();
  try {
    // The constructor may throw; the flag is then taken back, or no later reload could start.
    loading_ = std::make_unique<SkinCatalog>();
  } catch (const SettingsError& error) {
    reloading_ = false;
    context_.Warn(QStringLiteral("皮肤库读取失败"), error.message());
    RefreshActions();
    emit ReloadFinished();
    return;
  }
  SkinCatalog* catalogue = loading_.get();
  // Connected before LoadAsync, so no result can be missed. The pointer goes along to let
  // LoadFinished recognise a load it no longer waits for.
  connect(catalogue, &SkinCatalog::loaded, this, [this, catalogue] { LoadFinished(catalogue, {}); });
  connect(catalogue, &SkinCatalog::loadFailed, this,
          [this, catalogue](const QString& message) { LoadFinished(catalogue, message); });
  catalogue->LoadAsync(true);
}

void GalleryPage::LetGo(std::unique_ptr<SkinCatalog> catalogue) {
  // Called from the catalogue's own signal: it is deleted once that has returned.
  catalogue->Dispose();
  // release() takes the object from the unique_ptr, which would otherwise delete it at once when
  // this method returns.
  catalogue.release()->deleteLater();
}

// Ends a load, with an empty `error` for success. Apart from a closing or disposed page and an
// outdated load, each way through clears `reloading_` and emits ReloadFinished, so a listener is
// not left waiting.
void GalleryPage::LoadFinished(SkinCatalog* catalogue, const QString& error) {
  if (loading_.get() != catalogue) return;
  std::unique_ptr<SkinCatalog> loaded = std::move(loading_);
  if (disposed_ || context_.closing()) return LetGo(std::move(loaded));
  // While the catalogue loaded the user may have started editing, saved, or opened a dialog: the
  // load is then given up and what is on the page stays as it is.
  const bool overtaken = (!reloadWithEdits_ && editor_.dirty()) || libraryGeneration_ != reloadLibraryGeneration_ ||
                         context_.dialogOpen();
  if (!error.isEmpty()) {
    context_.Warn(QStringLiteral("皮肤库读取失败"), error);
  } else if (!overtaken) {
    try {
      TakeLoad(loaded);
    } catch (const SettingsError& failure) {
      context_.Warn(QStringLiteral("皮肤库读取失败"), failure.message());
    }
  }
  // TakeLoad empties `loaded` once the page has adopted it; whatever is still here was given up,
  // failed or refused, and goes.
  if (loaded) LetGo(std::move(loaded));
  reloading_ = false;
  // Until a first load succeeds the empty page offers a retry, which EmptyClick sends to Reload.
  if (!loadedOnce_) {
    emptyText_->setText(QStringLiteral("皮肤列表未能读取"));
    emptyButton_->setText(QStringLiteral("重试"));
    emptyButton_->show();
  }
  RefreshActions();
  emit ReloadFinished();
}

// Makes the loaded catalogue the page's own. The checks that may refuse it, and the saving of the
// pet's shape, run before Adopt, so an error there leaves the old catalogue, library and cards in
// place. Troubles with single parts are collected instead and shown together at the end.
void GalleryPage::TakeLoad(std::unique_ptr<SkinCatalog>& loaded) {
  const bool first = !loadedOnce_;
  const bool keepEdits = reloadWithEdits_ && selection_;
  if (keepEdits) CheckEditsSurvive(*loaded);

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
  const std::optional<Shape> live = ReadPetShape(context_.pet(), false);
  if (library) KeepPetShape(*library, *loaded, live);

  // The id is kept rather than the card, because the cards are about to be replaced. Before there
  // is a selection, the pet's active skin is the target.
  const QString targetId = selection_ ? selection_->id : activeId_;
  Adopt(std::move(loaded));
  favorites_ = favorites.value_or(QSet<QString>());
  library_ = std::move(library);
  ++libraryGeneration_;
  RebuildCards();

  SkinCardPtr active = CardWithId(activeId_);
  // On the first load the pet needs the skin again only if both shapes are known and differ. After
  // a later refresh it is offered in any case, since the skin's files may have changed.
  needsReapply_ = first ? live && active && *live != active->shape : true;
  SkinCardPtr chosen = CardWithId(targetId);
  // If the target has vanished, the pet's skin is chosen, then the first card; with no cards at
  // all the selection is empty.
  if (!chosen) chosen = active;
  if (!chosen && !cards_.empty()) chosen = cards_.front();
  if (first && chosen && chosen->personal()) view_ = GalleryView::Personal;
  // With unsaved values the editor keeps them: the new card has the same saved and own shape.
  selection_.reset();
  SetSelection(chosen);
  loadedOnce_ = true;
  // Filters without clearing search or breed, unlike Reveal, so a refresh keeps what the user had
  // narrowed down to.
  Filter(chosen ? chosen->id : QString());

  if (library_) {
    const qsizetype personalCards = std::count_if(cards_.begin(), cards_.end(), [](const SkinCardPtr& card) { return card->personal(); });
    // Items without a card are those whose base is not listed: 5 items and 3 personal cards give 2
    // missing.
    const qsizetype missing = library_->items().size() - personalCards;
    if (missing > 0)
      problems << QStringLiteral("%1 款自定义皮肤缺少原花色，放回源文件后刷新即可恢复。").arg(missing);
  }
  if (!problems.isEmpty()) context_.Warn(QStringLiteral("部分皮肤未能读取"), problems.join(u' ').trimmed());
}

// Throws unless the unsaved values still rest on the same ground: the library file is unchanged,
// and the new listing has the base skin with the same own shape.
void GalleryPage::CheckEditsSurvive(const SkinCatalog& loaded) const {
  if (library_) library_->EnsureUnchanged();
  const auto base = std::find_if(loaded.skins().begin(), loaded.skins().end(),
                                 [&](const CatalogSkin& skin) { return skin.id == selection_->baseId; });
  if (base == loaded.skins().end() || base->shape != selection_->ownShape)
    throw SettingsError(QStringLiteral("原始花色已改变，请先保存或放弃捏脸调整。"));
}

void GalleryPage::KeepPetShape(SkinCollection& library, const SkinCatalog& loaded, const std::optional<Shape>& live) const {
  // Before the library file first exists, a shape the pet shows for a built-in skin other than
  // the skin's own is kept as that skin's shape.
  if (library.HasFile() || !live) return;
  const bool known = std::any_of(loaded.skins().begin(), loaded.skins().end(),
                                 [&](const CatalogSkin& skin) { return skin.id == activeId_; });
  // Only a skin in the listing can get a stored shape here, so an id the catalogue does not know
  // is left out.
  if (!known) return;
  const std::optional<Shape> own = ReadPetShape(context_.pet(), true);
  if (!own || *own == *live) return;
  // The shape is set and saved on a copy; if saving throws, `library` has not taken on a shape
  // that is missing from the file.
  SkinCollection migrated = library;
  migrated.SetShape(activeId_, *live);
  migrated.Save();
  library = std::move(migrated);
}

// Puts the new catalogue in place before the old one is disposed and deleted. Forgetting the
// built-in cards makes RebuildCards create new ones, so no picture or index from the old catalogue
// lives on. The old render chain ends by itself, as its callback compares catalogues, so
// `previewing_` is freed here for a new one.
void GalleryPage::Adopt(std::unique_ptr<SkinCatalog> catalogue) {
  std::unique_ptr<SkinCatalog> old = std::exchange(catalogue_, std::move(catalogue));
  if (old) old->Dispose();
  builtInCards_.clear();
  previewing_ = false;
}

// With the same catalogue the built-in cards are reused, tiles and pictures included, while
// personal cards are new each time. The map is refilled afterwards for the next rebuild.
void GalleryPage::RebuildCards() {
  cards_ = catalogue_ ? BuildCards(catalogue_->skins(), library_.get(), builtInCards_) : CardList();
  builtInCards_.clear();
  for (const SkinCardPtr& card : cards_)
    if (!card->personal()) builtInCards_.insert(card->id, card);
  SyncTiles();
}

// Matches tiles to cards by the card's address: known ones move to `kept`, new cards get a tile,
// and what remains in `tiles_` belongs to cards that are gone. The grid is not told here, so
// Filter has to run before control returns to the event loop, where the old tiles are deleted.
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
      // As the apply button would: nothing when the skin is applied already.
      if (selection_ == t->card() && apply_->isEnabled()) emit ApplyRequested();
    });
    connect(tile, &SkinTile::FavoriteClicked, this, [this](SkinTile* t) { ToggleFavorite(t->card()); });
    connect(tile, &SkinTile::NavigationKey, grid_, &TileGrid::Navigate);
    kept.emplace(card.get(), tile);
  }
  // Deleted later, because a signal from one of these tiles may have led here.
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

// The signal goes out before RefreshActions, so the buttons are set from the editor's state after
// its listeners have run.
void GalleryPage::SetSelection(const SkinCardPtr& card) {
  selection_ = card;
  selectionTitle_->setToolTip(card ? card->name : QString());
  emit SelectionChanged(card);
  RefreshActions();
}

// Takes the pointer by value: the question below can lead to a save that rebuilds the cards, and
// this copy keeps the picked one alive until its id has been looked up again.
void GalleryPage::Pick(SkinCardPtr card) {
  if (!card || card == selection_ || context_.dialogOpen() || context_.closing()) return;
  if (!editor_.confirmLeave() || context_.closing()) return;
  // Saving may have rebuilt the cards: the picked skin is looked up again.
  const SkinCardPtr current = CardWithId(card->id);
  if (!current) return;
  SetSelection(current);
  const std::vector<SkinTile*>& shown = grid_->tiles();
  SkinTile* tile = TileOf(current.get());
  // A save on the way may have switched the view and cleared the filters. If the picked tile is no
  // longer shown, the page moves to the view that has it.
  if (std::find(shown.begin(), shown.end(), tile) == shown.end()) {
    view_ = current->personal() ? GalleryView::Personal : GalleryView::BuiltIn;
    Reveal(current->id);
  }
}

QStringList GalleryPage::BuiltInNames() const {
  QStringList names;
  for (const SkinCardPtr& card : cards_)
    if (!card->personal()) names << card->name;
  return names;
}

void GalleryPage::AdoptLibrary(SkinCollection library) {
  library_ = std::make_unique<SkinCollection>(std::move(library));
  // Tells a load still running that its view of the library is outdated; LoadFinished then gives
  // it up.
  ++libraryGeneration_;
  RebuildCards();
}

// Called once the pet has taken the skin, so a pending reapply is settled as well; SetActiveSkin
// leaves that flag alone.
void GalleryPage::MarkApplied(const QString& id) {
  activeId_ = id;
  needsReapply_ = false;
  RefreshActions();
}

// Finds the card anew by id, as a rebuilt library has new personal cards. An unknown id clears the
// selection, and the list then starts at its top.
void GalleryPage::ShowSkin(const QString& id, std::optional<GalleryView> view) {
  if (view) view_ = *view;
  selection_.reset();
  SetSelection(CardWithId(id));
  Reveal(id);
}

void GalleryPage::ForgetFavorite(const QString& id) {
  if (!favorites_.remove(id)) return;
  SaveFavorites(context_.dataFolder(), favorites_);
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
    // Puts the set back as it was before the click, so that memory and file agree after a failed
    // save.
    if (wasFavorite)
      favorites_.insert(card->id);
    else
      favorites_.remove(card->id);
    context_.Warn(QStringLiteral("收藏未保存"), error.message());
  }
  card->Mark(card == selection_, card->id == activeId_, favorites_.contains(card->id));
  if (SkinTile* tile = TileOf(card.get())) tile->Refresh();
  // Only the unsearched favourites view gains or loses a tile by this; elsewhere the refreshed
  // tile is enough, and the scroll position stays.
  if (view_ == GalleryView::Favorites && search_->text().trimmed().isEmpty()) Filter({});
}

void GalleryPage::Browse(GalleryView view) {
  view_ = view;
  Reveal({});
}

// Clears search and breed so that the wanted tile is not filtered out. The flag is held until both
// are empty, otherwise clearing the box would filter with the old breed still set.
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
  // With a filter set, the button only clears it and keeps the view; with none, the view itself is
  // empty and the built-in skins are shown.
  if (search_->text().trimmed().isEmpty() && breedFilter_.isEmpty()) view_ = GalleryView::BuiltIn;
  Reveal({});
}

void GalleryPage::BreedChanged(int index) {
  // The combo box gives -1 when it has no current entry. Its rows match `breedMenu_` one to one,
  // so the index picks the label, which is empty for all breeds.
  if (filtering_ || index < 0 || index >= static_cast<int>(breedMenu_.size())) return;
  breedFilter_ = breedMenu_[static_cast<std::size_t>(index)].label;
  Filter({});
}

// Brings the page in line with view, breed and search, then scrolls to `revealId` if its tile is
// among the results, else to the first tile.
void GalleryPage::Filter(const QString& revealId) {
  filtering_ = true;
  const GalleryFilterResult result = FilterCards(cards_, favorites_, GalleryQuery{view_, breedFilter_, search_->text()});
  builtInButton_->setChecked(result.builtInPressed);
  personalButton_->setChecked(result.personalPressed);
  favoritesButton_->setChecked(result.favoritesPressed);

  breedMenu_ = result.breedMenu;
  {
    // Clearing and refilling would report index changes that BreedChanged could take for the
    // user's choice.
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
  // Must be reset before RefreshActions, which does nothing while it is set.
  filtering_ = false;
  RefreshActions();
  QueuePreviews();
}

// Recomputes marks, title and buttons from scratch, so it can be called after any change of state.
// Mark reports what changed, and only those tiles are redrawn.
void GalleryPage::RefreshActions() {
  if (filtering_ || context_.closing()) return;
  for (const SkinCardPtr& card : cards_) {
    const SkinCard::Changes changes = card->Mark(card == selection_, card->id == activeId_, favorites_.contains(card->id));
    if (changes.marks || changes.favorite)
      if (SkinTile* tile = TileOf(card.get())) tile->Refresh();
  }
  selectionTitle_->setText(selection_ ? selection_->name : QString());
  const bool dirty = editor_.dirty();
  unsaved_->setVisible(dirty);
  // Unsaved values come first, whichever skin is active. After that the active skin differs from
  // the others: it reads as applied unless a reapply is due.
  const QString text = dirty                        ? QStringLiteral("保存皮肤并应用")
                       : !selection_                 ? QStringLiteral("应用皮肤")
                       : selection_->id != activeId_ ? QStringLiteral("应用皮肤")
                       : needsReapply_              ? QStringLiteral("重新应用")
                                                    : QStringLiteral("已应用");
  apply_->setText(text);
  apply_->setAccessibleName(text);
  // Every flow changes the library through a copy of it: none without one.
  const bool library = library_ != nullptr;
  // An applied skin has nothing to do, and an unknown pet cannot take one. The tile's apply
  // request checks this same state.
  apply_->setEnabled(selection_ && library && !reloading_ && text != u"已应用" && context_.petKnown());
  refresh_->setEnabled(!dirty && !reloading_);
  openFolder_->setEnabled(!reloading_);
  more_->setVisible(selection_ && (selection_->personal() || selection_->edited()));
  more_->setEnabled(library && !dirty && !reloading_);
  rename_->setVisible(selection_ && selection_->personal());
  remove_->setText(selection_ && selection_->personal() ? QStringLiteral("删除副本…") : QStringLiteral("重置造型…"));
}

void GalleryPage::Shown() { QueuePreviews(); }

void GalleryPage::SetActiveSkin(const QString& id) {
  activeId_ = id;
  RefreshActions();
}

// Starts the preview chain unless one is running, so callers can ask as often as they like and
// there is still one render at a time.
void GalleryPage::QueuePreviews() {
  if (previewing_ || disposed_ || context_.closing()) return;
  previewing_ = true;
  RenderNext();
}

// Takes the first realised tile whose card has not been requested and calls itself again when the
// picture arrives. The chain ends when none is left or the page is hidden; Shown starts it anew.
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
  // Set before the render starts, so neither this chain nor a later one asks for the same card
  // twice, even if rendering fails.
  next->requested = true;
  SkinCatalog* catalogue = catalogue_.get();
  // Built-in skins are drawn without a given shape, so a library change does not outdate the
  // pictures their reused cards keep.
  const std::optional<Shape> shape = next->personal() ? std::optional<Shape>(next->shape) : std::nullopt;
  catalogue->RenderAsync(next->index, shape, [this, catalogue, card = next](const QImage& image, const QString& error) {
    // A result from a replaced catalogue leaves `previewing_` alone, because a chain for the new
    // one may already be running.
    if (disposed_ || catalogue != catalogue_.get()) return;
    if (!error.isEmpty()) {
      previewing_ = false;
      if (isVisible()) context_.Warn(QStringLiteral("预览暂不可用"), error);
      return;
    }
    // The card may have been replaced while it was drawn; the picture is then dropped and the
    // chain goes on.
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
  // The catalogue's own folder is preferred; before a catalogue is loaded, a default below the
  // local data folder serves, if there is one.
  if (catalogue_ && !catalogue_->userSkinsFolder().trimmed().isEmpty())
    folder = catalogue_->userSkinsFolder().toStdString();
  else if (!LocalDataFolder().empty())
    folder = LocalDataFolder() / "Purrkey" / "skins";
  if (folder.empty()) {
    context_.Warn(QStringLiteral("无法打开文件夹"), QStringLiteral("系统找不到指定的路径。"));
    return;
  }
  std::error_code error;
  // An existing folder is no error here, and missing parents are created too, so the folder can be
  // opened before any skin was added.
  std::filesystem::create_directories(folder, error);
  if (error) {
    context_.Warn(QStringLiteral("无法打开文件夹"), SystemErrorMessage(HResultFromErrno(error.value())));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string()))))
    context_.Warn(QStringLiteral("无法打开文件夹"), QStringLiteral("没有可以打开文件夹的程序。"));
}

// May be called early and again by the destructor; later calls do nothing. The flag is set first,
// so callbacks that still arrive return without touching the page, and both catalogues are
// disposed before they are deleted.
void GalleryPage::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (loading_) loading_->Dispose();
  if (catalogue_) catalogue_->Dispose();
  loading_.reset();
  catalogue_.reset();
}
