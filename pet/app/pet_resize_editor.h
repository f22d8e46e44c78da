#pragma once
// The pet's side of the resize editor: opening it from the menu, following its frame, taking
// the presses it forwards, and ending or closing it.
#include <cstdint>

class PetApp;

// Only while the pet is shown and not paused; an open editor comes to the front instead. False
// when the editor could not be drawn.
bool OpenResizeEditor(PetApp& app);

bool ResizeEditorOpen(const PetApp& app);

// Closes an open editor; restore first puts the pet back where it was when the editor opened.
void CloseResizeEditor(PetApp& app, bool restore);

// The editor's events: follow its frame; a press or click at a client point of the pet; end
// editing, keeping the new size and saving it or putting the pet back.
void FollowResizeEditor(PetApp& app);
void TakeResizeEditorPress(PetApp& app, std::int32_t clientX, std::int32_t clientY, bool click);
void EndResizeEditing(PetApp& app, bool keep);
