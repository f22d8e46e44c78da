// The two programs together on the private X server: "皮肤库…" from the pet's own menu opens the
// settings window on the gallery with a thumbnail in every visible tile; double-clicking another
// built-in skin there changes the cat on screen; quitting the pet closes the settings window.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <map>
#include <regex>
#include <set>

#include "pet/app/pet_menu.h"
#include "platform/control_client.h"
#include "settings/link/pet_connection.h"
#include "tests/app/pet_process.h"
#include "tests/app/window_pixels.h"
#include "tests/settings/app/pet_session_support.h"
#include "tests/settings/app/window_pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A failing picture saved where it outlives the test's folders.
std::string SavedForLooking(const std::string& window) {
  const WindowPixels pixels = ReadWindowPixels(window);
  QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) image.setPixel(x, y, pixels.rgb[static_cast<std::size_t>(y) * pixels.width + x]);
  const std::string path = "/tmp/purrkey-settings-with-pet-" + std::to_string(getpid()) + ".png";
  image.save(QString::fromStdString(path));
  return path;
}

TEST(SettingsWithPet, GalleryFromThePetsMenuSwitchesTheCatAndClosesWithThePet) {
  PetFolders folders = FreshPetFolders("settings-gallery");
  PetProcess pet(folders, {});
  const std::optional<std::string> petWindow = WaitForPetWindow(pet.pid(), kPatience);
  ASSERT_TRUE(petWindow) << "no pet window";
  std::optional<fs::path> control;
  ASSERT_TRUE(WaitFor([&] { return (control = SocketMatching(folders.runtime, "Purrkey-[0-9]+\\.ctl")).has_value(); }, kPatience));
  const std::string handle = std::regex_replace(control->filename().string(), std::regex("Purrkey-([0-9]+)\\.ctl"), "$1");
  const PetConnection first(QString::fromStdString(handle), folders.runtime);
  ASSERT_TRUE(WaitFor([&] { return first.State() != 0; }, kPatience)) << "the pet does not answer";
  EXPECT_EQ(first.ActiveSkin(true), "classic");
  std::this_thread::sleep_for(1s);  // the cat settles
  const WindowPixels before = ReadWindowPixels(*petWindow);

  ASSERT_TRUE(OpenPetMenu(pet.pid(), *petWindow, kPatience)) << "no menu";
  ShellOutput("xdotool key" + DownsTo(kMenuSkinLibrary) + " Return");
  std::optional<fs::path> settingsSocket;
  ASSERT_TRUE(WaitFor([&] {
    return (settingsSocket = SocketMatching(folders.runtime, "Purrkey\\.Settings-[0-9]+\\.ctl")).has_value();
  }, kPatience)) << "no settings window";
  // The pet names its socket after its window's id when it starts the settings program.
  control = SocketMatching(folders.runtime, "Purrkey-[0-9]+\\.ctl");
  ASSERT_TRUE(control);
  const PetConnection link(
      QString::fromStdString(std::regex_replace(control->filename().string(), std::regex("Purrkey-([0-9]+)\\.ctl"), "$1")),
      folders.runtime);
  const std::string settingsPid =
      std::regex_replace(settingsSocket->filename().string(), std::regex("Purrkey\\.Settings-([0-9]+)\\.ctl"), "$1");
  std::string settingsWindow;
  ASSERT_TRUE(WaitFor([&] {
    settingsWindow = ShellOutput("xdotool search --onlyvisible --pid " + settingsPid + " 2>/dev/null | head -1");
    return !settingsWindow.empty();
  }, kPatience));
  EXPECT_TRUE(WaitFor([&] { return ShellOutput("xdotool getwindowname " + settingsWindow) == "皮肤库 - Purrkey 设置"; }, kPatience))
      << ShellOutput("xdotool getwindowname " + settingsWindow);

  // Every visible tile gets its thumbnail (light look: backdrop #EEEFF3).
  std::vector<TileBox> areas;
  int shown = 0;
  EXPECT_TRUE(WaitFor([&] {
    areas = ThumbnailAreas(ReadWindowPixels(settingsWindow), 0xEEEFF3, &shown);
    return areas.size() >= 10 && shown == static_cast<int>(areas.size());
  }, kPatience)) << areas.size() << " areas, " << shown << " with thumbnails; the window is in " << SavedForLooking(settingsWindow);

  // The second tile of the built-in view is chinese-calico, after classic (featured order): the
  // top row, second column.
  ASSERT_GE(areas.size(), 10u);
  const int topRow = std::min_element(areas.begin(), areas.end(), [](const TileBox& a, const TileBox& b) { return a.y < b.y; })->y;
  std::vector<int> columns;
  for (const TileBox& box : areas)
    if (std::none_of(columns.begin(), columns.end(), [&](int x) { return std::abs(x - box.x) < 6; })) columns.push_back(box.x);
  std::sort(columns.begin(), columns.end());
  ASSERT_EQ(columns.size(), 5u);
  const WindowGeometry settings = GeometryOf(settingsWindow);
  const TileBox second{columns[1], topRow, areas[0].width, areas[0].height};
  ShellOutput("xdotool mousemove " + std::to_string(settings.x + second.x + second.width / 2) + " " +
              std::to_string(settings.y + second.y + second.height / 2) + " click --repeat 2 --delay 80 1");
  EXPECT_TRUE(WaitFor([&] { return link.ActiveSkin(true) == "chinese-calico"; }, kPatience))
      << link.ActiveSkin(true).toStdString() << "; the window is in " << SavedForLooking(settingsWindow);
  std::this_thread::sleep_for(1s);
  EXPECT_NE(ReadWindowPixels(*petWindow), before) << "the cat looks the same";

  ASSERT_TRUE(OpenPetMenu(pet.pid(), *petWindow, kPatience)) << "no menu";
  ShellOutput("xdotool key Up Return");  // 退出
  EXPECT_EQ(pet.Wait(20s), 0);
  EXPECT_TRUE(WaitFor([&] { return ShellOutput("xdotool search --pid " + settingsPid + " 2>/dev/null").empty(); }, kPatience))
      << "the settings window stayed";
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(*settingsSocket); }, kPatience));
}

}  // namespace
