#pragma once
// The pet's menu, from the tray icon and from a right-click on the pet: ids, texts, states, order.
#include <string>
#include <vector>

enum PetMenuId : int {
  kMenuDismissed = 0,
  kMenuShowPet = 1,
  kMenuTopmost = 2,
  kMenuQuit = 5,
  kMenuResize = 10,
  kMenuSkinLibrary = 12,
  kMenuSettings = 13,
  kMenuShapeEditor = 14,
  kMenuStartAtLogin = 15,
};

struct PetMenuItem {
  int id = 0;           // 0 for the separator
  std::string text;     // UTF-8
  bool checked = false;
  bool greyed = false;
  bool separator = false;
  std::string tip;      // UTF-8, shown when the pointer rests on the item
  bool operator==(const PetMenuItem&) const = default;
};

std::vector<PetMenuItem> BuildPetMenu(bool petVisible, bool topmost, bool startAtLogin, bool paused);

// Settings pages opened by the menu: 0 preferences, 1 skin gallery, 2 shape editor.
constexpr int kSettingsPagePreferences = 0;
constexpr int kSettingsPageSkins = 1;
constexpr int kSettingsPageShape = 2;
