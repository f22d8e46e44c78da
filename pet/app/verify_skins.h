#pragma once
// "--verify-skins": the skin catalogue and the skin dialog checked off-screen. Writes into the
// output folder "catalogue.txt" (skins found, files rejected and why, replaced ids), one preview
// PNG per skin that previews, and "dialog.txt" with the dialog's checks. Throws HResultError when
// a file cannot be written, E_FAIL when a dialog check fails.
#include <string>

class PetApp;

void RunSkinSelfTest(PetApp& app, const std::string& outputFolder);
