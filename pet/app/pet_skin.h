#pragma once
// The running pet's active skin: chosen at start-up from the catalogue and the preferences,
// applied to the renderer with the classic skin as fall-back, and switched later through the
// host that reaches the renderer, "window.ini" and the frame loop.
#include <memory>
#include <string>

#include "pet/skins/shape.h"
#include "pet/skins/skin_switch.h"

class PetApp;

// Loads the skin catalogue, finds the skin the preferences name, lets the preferences adopt it
// and makes it the active skin. Returns the shape the pet starts with.
Shape ChoosePreferredSkin(PetApp& app);

// The catalogue's skin `id` as the active skin, for the verification modes; an id the catalogue
// does not hold throws E_INVALIDARG. Returns the skin's own shape.
Shape ChooseSkinToVerify(PetApp& app, const std::string& id);

// Once the renderer exists: uploads the active skin, or the classic skin with its own shape when
// the renderer refuses it. Throws HResultError when even the classic skin fails.
void ApplyActiveSkin(PetApp& app);

// Skin switches of the running pet: its renderer, its preference file and its frame loop.
std::unique_ptr<SkinSwitchHost> CreateSkinSwitchHost(PetApp& app);
