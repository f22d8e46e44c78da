#include "pet/app/pet_menu.h"

std::vector<PetMenuItem> BuildPetMenu(bool petVisible, bool topmost, bool paused) {
  return {
      {kMenuShowPet, "显示桌宠", petVisible, false, false},
      {kMenuTopmost, "窗口置顶", topmost, false, false},
      {kMenuSkinLibrary, "皮肤库…", false, false, false},
      {kMenuShapeEditor, "捏脸…", false, false, false},
      {kMenuSettings, "设置…", false, false, false},
      {kMenuResize, "调整大小…", false, !petVisible || paused, false},
      {0, "", false, false, true},
      {kMenuQuit, "退出", false, false, false},
  };
}
