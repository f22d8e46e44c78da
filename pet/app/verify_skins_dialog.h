#pragma once
// The skin dialog driven as a user would drive it, off-screen: its controls, the list against the
// catalogue, every skin selected in turn with its preview drawn, and "应用" switching the skin.
#include <map>
#include <string>

#include "pet/base/hresult.h"
#include "pet/skins/skin_set.h"
#include "pet/windows/skin_dialog_preview.h"

class PetApp;

struct SkinDialogSelfTest {
  SkinSet skins;                                   // as the dialog listed them
  std::map<std::u16string, HRESULT> previewResults;  // by skin id
  std::map<std::u16string, PreviewImage> previews;   // the successful ones
  std::string report;                              // "PASS <check>" or "FAIL <check>: <detail>" lines
  bool passed = true;
};

// Applies the chosen skin to the pet's renderer.
SkinDialogSelfTest RunSkinDialogSelfTest(PetApp& app, const SkinFolders& folders);
