#pragma once
// The tray icon and the pet's menu.
class PetApp;

void AddTrayIcon(PetApp& app);

// The menu at the pointer; carries out the chosen item.
void ShowPetMenu(PetApp& app);
