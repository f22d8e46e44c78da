#pragma once
// The window's flows on the selected skin: apply it, save the shape editor's values as a personal
// skin (or over the selected personal one), rename or delete a personal skin, reset an edited
// built-in one, and the question before unsaved values are left. Each changes the library through
// a copy that becomes current only once the pet took the skin and the file was written.
#include <QString>
#include <optional>

#include "pet/skins/shape.h"

class GalleryPage;
class ShapeEditorPage;
class SkinCollection;
class WindowContext;

class SkinFlows {
 public:
  SkinFlows(WindowContext& context, GalleryPage& gallery, ShapeEditorPage& editor)
      : context_(context), gallery_(gallery), editor_(editor) {}

  // The apply button: the selection as it is saved, or with unsaved values saved first.
  void Apply();
  // Asks for the name (a new one for a personal skin when `rename`), then applies the skin with
  // the editor's values to the pet and writes the library; true when all of it happened.
  bool SaveSkin(bool rename);
  // Deletes the selected personal skin, or gives an edited built-in skin its own shape back.
  void Remove();
  // Before unsaved values would be lost: true when they were saved or the user gave them up
  // (the selection is reopened); false to stay.
  bool ConfirmLeave();

 private:
  // The pet takes the skin `id` (none: the pet is left alone), then `changed` (when given) is
  // written and becomes the current library. Throws SettingsError with the message to show.
  void Commit(std::optional<SkinCollection> changed, const std::optional<QString>& id, const QString& baseId,
              const Shape& shape);

  WindowContext& context_;
  GalleryPage& gallery_;
  ShapeEditorPage& editor_;
};
