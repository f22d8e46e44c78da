#pragma once
// Opening the settings program on one of its pages (0 preferences, 1 skin gallery, 2 shape editor).
class PetApp;

void OpenSettings(PetApp& app, int page);
