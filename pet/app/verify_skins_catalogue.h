#pragma once
// The skin catalogue as the skin self-test reports it: every skin found with where it came from
// and how its preview went, every rejected file with the reason, every replaced id.
#include <map>
#include <string>

#include "pet/base/hresult.h"
#include "pet/skins/skin_set.h"

// Why a rejected file (root-relative, as the set lists it) was not taken. The file is looked up
// under the built-in folder first, then under the custom folder.
std::string RejectionReason(const SkinFolders& folders, const std::u16string& relativePath, XmlReader& reader);

struct SkinPreviewOutcome {
  HRESULT result = E_FAIL;
  std::string file;  // the preview PNG's name when it succeeded
};

// Tab-separated lines: "folder", "skin", "rejected" and "replaced" records, UTF-8.
std::string FormatSkinCatalogue(const SkinSet& set, const SkinFolders& folders,
                                const std::map<std::u16string, SkinPreviewOutcome>& previews, XmlReader& reader);
