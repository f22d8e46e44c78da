#pragma once
// The skin dialog driven as a user would drive it, off-screen: its controls, the list against the
// catalogue, every skin selected in turn with its preview drawn, and "应用" switching the skin.
#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "pet/base/hresult.h"
#include "pet/skins/skin_set.h"
#include "pet/windows/skin_dialog_preview.h"

class PetApp;

struct SkinDialogSelfTest {
  SkinSet skins;                                   // as the dialog listed them
  std::map<std::u16string, HRESULT> previewResults;  // by skin id
  std::string report;                              // "PASS <check>" or "FAIL <check>: <detail>" lines
  bool passed = true;
};

// Every preview the dialog shows, with the skin's index in the set.
using PreviewSink = std::function<void(std::size_t index, const Skin& skin, const PreviewImage& preview)>;

// Applies the chosen skin to the pet's renderer. Throws what the sink throws.
SkinDialogSelfTest RunSkinDialogSelfTest(PetApp& app, const SkinFolders& folders, const PreviewSink& sink);
