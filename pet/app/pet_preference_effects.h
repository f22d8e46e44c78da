#pragma once
// What a preference switch changed by the settings program does to the running pet.
#include <memory>

#include "pet/app/preferences.h"

class PetApp;

std::unique_ptr<PreferenceEffects> CreatePreferenceEffects(PetApp& app);
