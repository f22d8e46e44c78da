#pragma once
// The skin gallery page: the built-in skins of the preview service's catalogue and the personal
// skins of the library as tiles with rendered thumbnails; the three views, the breed menu, the
// search, favourites, the selection and applying the selected skin to the pet.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <unordered_map>

#include "settings/gallery/gallery_filter.h"
#include "settings/gallery/skin_card.h"

class QComboBox;
class QLabel;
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
  explicit GalleryPage(WindowContext& context, QWidget* parent = nullptr);
  ~GalleryPage() override;

  // Loads the catalogue (a new preview service), the library and the favourites, and rebuilds the
  // cards. Refused while a reload runs, a dialog is open or the window closes.
  void Reload();
  // The page became visible: thumbnails of the tiles on screen are rendered.
  void Shown();
  // The skin the pet reports as in use.
  void SetActiveSkin(const QString& id);
  // The window closes: the preview service is let go and nothing further is started.
  void Dispose();

  // Picks the card (as a click on its tile does).
  void Pick(const SkinCardPtr& card);
  // Applies the selected skin to the pet.
  void ApplySelection();
  void ToggleFavorite(const SkinCardPtr& card);
  void Browse(GalleryView view);

  const CardList& cards() const { return cards_; }
  const SkinCardPtr& selection() const { return selection_; }
  // The library the cards come from; none before the first load or when it could not be read.
  const SkinCollection* library() const { return library_.get(); }
  // The names of the built-in cards, which personal skins may not take.
  QStringList BuiltInNames() const;
  // A flow has written `library` (a changed copy of the current one) and applied `activeId`: it
  // becomes the current library and the skin is selected and shown.
  void AdoptLibrary(SkinCollection library, const QString& activeId);
  // The catalogue of the last successful load (live frames for the shape editor), or none.
  SkinCatalog* catalogue() const { return catalogue_.get(); }
  const QString& activeSkin() const { return activeId_; }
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

 private:
  void BuildLayout();
  void LoadFinished(SkinCatalog* catalogue, const QString& error);
  void Adopt(std::unique_ptr<SkinCatalog> catalogue);
  void RebuildCards();
  void SyncTiles();
  void SetSelection(const SkinCardPtr& card);
  void Filter(const QString& revealId);
  void Reveal(const QString& revealId);
  void EmptyClick();
  void BreedChanged(int index);
  void RefreshActions();
  void QueuePreviews();
  void RenderNext();
  void OpenFolder();
  std::optional<Shape> ReadLiveShape() const;
  SkinCardPtr CardWithId(const QString& id) const;

  WindowContext& context_;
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

  QPushButton* builtInButton_;
  QPushButton* personalButton_;
  QPushButton* favoritesButton_;
  QLineEdit* search_;
  QComboBox* breeds_;
  QPushButton* refresh_;
  QPushButton* openFolder_;
  QLabel* count_;
  QLabel* selectionTitle_;
  QPushButton* apply_;
  QStackedWidget* body_;
  TileGrid* grid_;
  QLabel* emptyText_;
  QPushButton* emptyButton_;
};
