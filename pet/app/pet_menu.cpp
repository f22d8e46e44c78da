/*
 * Turns the pet's current flags into the list of menu items that the tray code shows and acts on
 * by id.
 */
#include "pet/app/pet_menu.h"

// "登录时启动" is this desktop version's own addition, and its tip says so.
constexpr char kStartAtLoginTip[] = "Linux 版新增：登录桌面时自动启动猫咪桌宠";

// Resizing is greyed while the pet is hidden or paused. The separator's id 0 equals
// kMenuDismissed, so it stands for no command.
std::vector<PetMenuItem> BuildPetMenu(bool petVisible, bool topmost, bool startAtLogin, bool paused) {
  return {
      {kMenuShowPet, "显示桌宠", petVisible, false, false},
      {kMenuTopmost, "窗口置顶", topmost, false, false},
      {kMenuStartAtLogin, "登录时启动", startAtLogin, false, false, kStartAtLoginTip},
      {kMenuSkinLibrary, "皮肤库…", false, false, false},
      {kMenuShapeEditor, "捏脸…", false, false, false},
      {kMenuSettings, "设置…", false, false, false},
      {kMenuResize, "调整大小…", false, !petVisible || paused, false},
      {0, "", false, false, true},
      {kMenuQuit, "退出", false, false, false},
  };
}
