#pragma once
// The skin gallery page: the built-in skins of the preview service's catalogue and the personal
// skins of the library as tiles with rendered thumbnails; the three views, the breed menu, the
// search, favourites, the selection, the action bar and the reload.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "settings/gallery/gallery_filter.h"
#include "settings/gallery/skin_card.h"

class QComboBox;
class QLabel;
class QAction;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SkinCatalog;
class SkinCollection;
class SkinTile;
class TileGrid;
class WindowContext;

class GalleryPage : public QWidget {
  Q_OBJECT

 public:
  // What the gallery needs of the shape editor working on the selection.
  struct EditorLink {
    std::function<bool()> dirty = [] { return false; };            // it holds unsaved values
    std::function<bool()> previewAttached = [] { return false; };  // its live cat is on
    std::function<bool()> confirmLeave = [] { return true; };      // asked before the values are lost: true to go on
  };

  explicit GalleryPage(WindowContext& context, QWidget* parent = nullptr);
  ~GalleryPage() override;

  void SetEditorLink(EditorLink link) { editor_ = std::move(link); }

  // Loads the catalogue (a new preview service), the library and the favourites, and rebuilds the
  // cards. Refused while a reload runs, a dialog is open or the window closes, and while unsaved
  // values are on the live cat (after a preview failure the retry reloads and keeps them).
  void Reload();
  // The page became visible: thumbnails of the tiles on screen are rendered.
  void Shown();
  // The skin the pet reports as in use.
  void SetActiveSkin(const QString& id);
  // The window closes: the preview service is let go and nothing further is started.
  void Dispose();

  // Picks the card (as a click on its tile does); unsaved values are asked about first. The card
  // is held by value: the tile it came from may be rebuilt while the question is open.
  void Pick(SkinCardPtr card);
  void ToggleFavorite(const SkinCardPtr& card);
  void Browse(GalleryView view);

  const CardList& cards() const { return cards_; }
  const SkinCardPtr& selection() const { return selection_; }
  // The library the cards come from; none before the first load or when it could not be read.
  const SkinCollection* library() const { return library_.get(); }
  // The names of the built-in cards, which personal skins may not take.
  QStringList BuiltInNames() const;
  // A flow has written `library` (a changed copy of the current one): it becomes the current one
  // and the cards are rebuilt.
  void AdoptLibrary(SkinCollection library);
  // The pet has taken the skin `id` as it is described.
  void MarkApplied(const QString& id);
  // Selects the card with the id (in `view` when given) and shows its tile.
  void ShowSkin(const QString& id, std::optional<GalleryView> view = std::nullopt);
  // Brings the apply button, the more-actions button and the tiles' marks up to date.
  void RefreshActions();
  // The catalogue of the last successful load (live frames for the shape editor), or none.
  SkinCatalog* catalogue() const { return catalogue_.get(); }
  const QString& activeSkin() const { return activeId_; }
  const QSet<QString>& favorites() const { return favorites_; }
  // Takes the id out of the favourites and writes the file; throws SettingsError when it cannot.
  void ForgetFavorite(const QString& id);
  bool needsReapply() const { return needsReapply_; }
  GalleryView view() const { return view_; }
  bool reloading() const { return reloading_; }
  bool loadedOnce() const { return loadedOnce_; }
  SkinTile* TileOf(const SkinCard* card) const;
  TileGrid* grid() const { return grid_; }
  QLineEdit* searchBox() const { return search_; }

 signals:
  // A reload ended (loaded or failed).
  void ReloadFinished();
  // A thumbnail arrived and is on its tile.
  void PreviewShown(const QString& id);
  // Another card (or none) became the selection: the card the shape editor and the save flows work on.
  void SelectionChanged(const SkinCardPtr& card);
  // The apply button, Enter or a double click on the selected tile.
  void ApplyRequested();
  // The more-actions menu (or F2): rename the selected personal skin.
  void RenameRequested();
  // The more-actions menu (or Delete): delete the selected personal skin, or reset an edited built-in one.
  void RemoveRequested();

 private:
  void BuildLayout();
  void BuildShortcuts();
  void LoadFinished(SkinCatalog* catalogue, const QString& error);
  // A load that was not taken: its service ends and the object goes once its signal has returned.
  static void LetGo(std::unique_ptr<SkinCatalog> catalogue);
  // The steps of a finished load that can fail (SettingsError); `loaded` is taken when adopted.
  void TakeLoad(std::unique_ptr<SkinCatalog>& loaded);
  void CheckEditsSurvive(const SkinCatalog& loaded) const;
  void KeepPetShape(SkinCollection& library, const SkinCatalog& loaded, const std::optional<Shape>& live) const;
  void Adopt(std::unique_ptr<SkinCatalog> catalogue);
  void RebuildCards();
  void SyncTiles();
  void SetSelection(const SkinCardPtr& card);
  void Filter(const QString& revealId);
  void Reveal(const QString& revealId);
  void EmptyClick();
  void BreedChanged(int index);
  void QueuePreviews();
  void RenderNext();
  void OpenFolder();
  SkinCardPtr CardWithId(const QString& id) const;

  WindowContext& context_;
  EditorLink editor_;
  std::unique_ptr<SkinCatalog> catalogue_;
  std::unique_ptr<SkinCatalog> loading_;
  std::unique_ptr<SkinCollection> library_;
  CardList cards_;
  QHash<QString, SkinCardPtr> builtInCards_;  // of the current catalogue, by id
  std::unordered_map<const SkinCard*, SkinTile*> tiles_;
  QSet<QString> favorites_;
  GalleryView view_ = GalleryView::BuiltIn;
  QString breedFilter_;
  std::vector<BreedMenuEntry> breedMenu_;
  SkinCardPtr selection_;
  QString activeId_ = QStringLiteral("classic");
  bool filtering_ = false;
  bool previewing_ = false;
  bool reloading_ = false;
  bool loadedOnce_ = false;
  bool needsReapply_ = false;
  bool disposed_ = false;
  // What a reload started with: unsaved values, and the library generation (bumped at each adoption).
  bool reloadWithEdits_ = false;
  int libraryGeneration_ = 0;
  int reloadLibraryGeneration_ = 0;

  QPushButton* builtInButton_;
  QPushButton* personalButton_;
  QPushButton* favoritesButton_;
  QLineEdit* search_;
  QComboBox* breeds_;
  QPushButton* refresh_;
  QPushButton* openFolder_;
  QLabel* count_;
  QLabel* selectionTitle_;
  QLabel* unsaved_;
  QPushButton* more_;
  QAction* rename_;
  QAction* remove_;
  QPushButton* apply_;
  QStackedWidget* body_;
  TileGrid* grid_;
  QLabel* emptyText_;
  QPushButton* emptyButton_;
};
