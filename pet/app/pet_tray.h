#pragma once
// The tray icon and the pet's menu.
#include "pet/base/window_messages.h"

class PetApp;

void AddTrayIcon(PetApp& app);

// The tray callback: a right-click opens the menu, a double-click shows or hides the pet.
void OnTrayCallback(PetApp& app, WindowMessage mouseMessage);

// The menu at the pointer; carries out the chosen item.
void ShowPetMenu(PetApp& app);
