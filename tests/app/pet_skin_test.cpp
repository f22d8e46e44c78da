// The interactive pet starts with the skin its preferences name: found in the custom folder it is
// drawn and adopted; refused by the renderer, the classic cat is drawn and the preference stays.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/app/pet_process.h"
#include "tests/app/window_pixels.h"

namespace {

using namespace std::chrono_literals;

// Red fur everywhere it shows, and a head of its own.
void WriteRedSkin(const PetFolders& folders, const std::string& id, const std::string& extra) {
  const std::filesystem::path skins = folders.data / "Purrkey" / "skins";
  std::filesystem::create_directories(skins);
  std::ofstream(skins / (id + ".xml")) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<skin version=\"1\" id=\"" << id
                                       << "\" name=\"红猫\" fur=\"#ff0000\" cheek=\"#ff0000\" eyes=\"#ff0000\" nose=\"#ff0000\" "
                                          "tail=\"#ff0000\" shape.HEAD_SIZE=\"1200\" "
                                       << extra << "/>\n";
  std::ofstream(skins / "broken.png") << "not a picture";
}

// The window's pixels once the first frames have been drawn into it (it starts out uniform).
WindowPixels DrawnWindow(const std::string& window) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    const WindowPixels pixels = ReadWindowPixels(window);
    if (!pixels.rgb.empty() && std::adjacent_find(pixels.rgb.begin(), pixels.rgb.end(), std::not_equal_to<>()) !=
                                   pixels.rgb.end())
      break;
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(1s);  // the frames that follow the first
  return ReadWindowPixels(window);
}

TEST(PetSkin, ThePreferredSkinIsDrawnAndAdoptedOrTheClassicCatStandsIn) {
  struct Case {
    const char* id;
    const char* extra;  // attributes of the skin file
    bool drawnRed;
  };
  const Case cases[] = {
      {"red", "", true},
      {"broken-map", "map=\"broken.png\"", false},  // the renderer cannot decode the coat map
  };
  for (const Case& c : cases) {
    const PetFolders folders = FreshPetFolders("skin");
    WriteRedSkin(folders, c.id, c.extra);
    const std::filesystem::path preferences = folders.data / "Purrkey-GPU" / "window.ini";
    std::filesystem::create_directories(preferences.parent_path());
    std::ofstream(preferences) << "[Window]\r\nskin=" << c.id << "\r\n";

    PetProcess pet(folders, {});
    const std::optional<std::string> window = WaitForPetWindow(pet.pid(), kPatience);
    ASSERT_TRUE(window.has_value()) << c.id;
    const double red = RedShare(DrawnWindow(*window));
    if (c.drawnRed)
      EXPECT_GT(red, 0.05) << c.id;
    else
      EXPECT_LT(red, 0.001) << c.id;

    pet.Signal(SIGTERM);
    ASSERT_EQ(pet.Wait(kPatience), 0) << c.id;
    // Either way the preferences keep naming the skin and take its own shape.
    const std::string saved = ReadWholeText(preferences);
    EXPECT_NE(saved.find("skin=" + std::string(c.id) + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("custom=0\r\nv1=1200,"), std::string::npos) << saved;
  }
}

}  // namespace
