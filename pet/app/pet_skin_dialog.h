#pragma once
// The pet's skin dialog as the pet opens it: previews from an off-screen pet of the dialog's own,
// "应用" through the skin switch after the save-shape question.
class PetApp;

// Brings an open dialog to the front, else opens a new one beside the pet window.
void OpenSkinDialog(PetApp& app);

void CloseSkinDialog(PetApp& app);
