#pragma once
// Reading what the settings window and the pet show on the test's X server: how much of a
// picture changed, the live cat on the editor page, the gallery's thumbnail areas, waiting for a
// window to settle, and keeping a picture for looking at.
#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/window_pixels.h"
#include "tests/settings/app/pet_session_support.h"

// Share of the pixels that differ between two pictures of the same window.
inline double ChangedShare(const WindowPixels& a, const WindowPixels& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) changed += a.rgb[i] != b.rgb[i];
  return static_cast<double>(changed) / static_cast<double>(a.rgb.size());
}

// The live cat is on the page: the preview area (between the navigation rail and the controls,
// above the status line) holds a rendered picture, far more colours than a plain backdrop.
inline bool ShowsACat(const WindowPixels& pixels) {
  std::set<std::uint32_t> colours;
  for (int y = pixels.height / 6; y < pixels.height * 5 / 6; y += 2)
    for (int x = pixels.width / 5; x < pixels.width / 2; x += 2)
      colours.insert(pixels.rgb[static_cast<std::size_t>(y) * pixels.width + x]);
  return colours.size() > 200;
}

inline std::string Saved(const WindowPixels& pixels, const std::string& name) {
  QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) image.setPixel(x, y, pixels.rgb[static_cast<std::size_t>(y) * pixels.width + x]);
  const std::string path = "/tmp/purrkey-" + name + "-" + std::to_string(getpid()) + ".png";
  image.save(QString::fromStdString(path));
  return path;
}

// Waits until the window's picture stays the same for a while (the last frame is in) and keeps it.
inline void Settle(const std::string& window, WindowPixels& picture) {
  WaitFor([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const WindowPixels now = ReadWindowPixels(window);
    const bool same = now == picture;
    picture = now;
    return same;
  }, std::chrono::seconds(20));
}

struct TileBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// The gallery's thumbnail areas on a screenshot of the settings window: the thumbnail is drawn on
// the backdrop colour, which shows in a band across the area's top. An area counts as showing a
// thumbnail when it holds many colours (a placeholder is the backdrop with three grey dots).
inline std::vector<TileBox> ThumbnailAreas(const WindowPixels& pixels, std::uint32_t backdrop, int* shown) {
  const auto at = [&](int x, int y) { return pixels.rgb[static_cast<std::size_t>(y) * pixels.width + x]; };
  struct Run {
    int x, y, width;
  };
  std::vector<Run> runs;
  std::map<int, int> widths;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width;) {
      int end = x;
      while (end < pixels.width && at(end, y) == backdrop) ++end;
      if (end - x >= 80) {
        runs.push_back({x, y, end - x});
        ++widths[end - x];
      }
      x = std::max(end, x + 1);
    }
  // The areas' own width is the commonest run; narrower runs are rows the drawing interrupts.
  const int width = std::max_element(widths.begin(), widths.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  std::vector<TileBox> areas;
  *shown = 0;
  for (const Run& run : runs) {
    if (std::abs(run.width - width) > 2) continue;
    const bool inside = std::any_of(areas.begin(), areas.end(), [&](const TileBox& box) {
      return run.x >= box.x - 4 && run.x <= box.x + 4 && run.y >= box.y && run.y < box.y + box.height;
    });
    if (inside) continue;
    int bottom = run.y;  // the area runs down while its left edge stays backdrop
    while (bottom + 1 < pixels.height && at(run.x + 2, bottom + 1) == backdrop) ++bottom;
    const TileBox box{run.x, run.y, run.width, bottom - run.y + 1};
    if (box.height < width / 2) continue;
    areas.push_back(box);
    std::set<std::uint32_t> colours;
    for (int j = box.y; j < box.y + box.height; j += 2)
      for (int i = box.x; i < box.x + box.width; i += 2) colours.insert(at(i, j));
    if (colours.size() > 60) ++*shown;
  }
  return areas;
}

// Waits for the dialog with this title, types the text into it (its name box has the focus with
// its text selected) and presses the keys; false when the dialog does not come or does not go.
inline bool AnswerDialogOnScreen(const std::string& title, const std::string& text, const std::string& keys) {
  using namespace std::chrono_literals;
  std::string dialog;
  if (!WaitFor([&] {
        dialog = ShellOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1");
        return !dialog.empty();
      }, 20s))
    return false;
  ShellOutput("xdotool windowactivate --sync " + dialog + " 2>/dev/null; xdotool windowfocus --sync " + dialog);
  std::this_thread::sleep_for(300ms);  // the name box takes the focus once the dialog is up
  if (!text.empty()) ShellOutput("xdotool type --delay 80 '" + text + "'");
  ShellOutput("xdotool key --delay 120 " + keys);
  return WaitFor([&] { return ShellOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").empty(); }, 20s);
}

// The pet's picture at rest: the pointer parked in the same place each time, longer ago than the
// paw stays on the mouse after the pointer stopped (3 s), and two looks alike (no blink).
inline WindowPixels PetPictureAtRest(const std::string& petWindow) {
  ShellOutput("xdotool mousemove 0 0");
  std::this_thread::sleep_for(std::chrono::seconds(4));
  WindowPixels picture = ReadWindowPixels(petWindow);
  Settle(petWindow, picture);
  return picture;
}

// One picture of a resting pet is one pose of several: it still sways its tail and blinks, and on a
// loaded machine its paw may let go of the mouse seconds late. So the picture at rest and a few
// more over the next seconds.
using PetPoses = std::vector<WindowPixels>;
inline PetPoses PetPosesAtRest(const std::string& petWindow) {
  PetPoses poses{PetPictureAtRest(petWindow)};
  for (int more = 0; more < 5; ++more) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    poses.push_back(ReadWindowPixels(petWindow));
  }
  return poses;
}

// How far apart two sets of poses are: the changed share of their closest pair.
inline double LeastChangedShare(const PetPoses& a, const PetPoses& b) {
  double least = 1.0;
  for (const WindowPixels& x : a)
    for (const WindowPixels& y : b) least = std::min(least, ChangedShare(x, y));
  return least;
}
