#pragma once
// "--verify-settings": the settings program against a test preference folder, with this pet
// answering it, until the settings program ends.
#include <string>

class PetApp;

// outputDir holds "window.ini" and the custom skins; theme is "Light", "Dark" or anything else for
// "System". Throws HResultError: E_FAIL when no settings program could be started.
void RunSettingsTestRun(PetApp& app, const std::string& outputDir, const std::string& theme);
