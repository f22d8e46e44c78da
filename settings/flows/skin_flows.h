#pragma once
// The window's flows that save the shape editor's values: "save as" a personal skin (or over the
// selected personal one) with its name dialog, and the question before unsaved values are left.
class GalleryPage;
class ShapeEditorPage;
class WindowContext;

class SkinFlows {
 public:
  SkinFlows(WindowContext& context, GalleryPage& gallery, ShapeEditorPage& editor)
      : context_(context), gallery_(gallery), editor_(editor) {}

  // Asks for the name, applies the skin to the pet and writes the library; true when both happened.
  bool SaveSkin();
  // Before unsaved values would be lost: true when they were saved or the user gave them up
  // (the selection is reopened); false to stay.
  bool ConfirmLeave();

 private:
  WindowContext& context_;
  GalleryPage& gallery_;
  ShapeEditorPage& editor_;
};
