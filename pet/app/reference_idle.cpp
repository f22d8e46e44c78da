/*
 * Counts rendered frames per simulated second by giving the frame loop a callback that bumps a
 * counter, then turns the counts into CSV text.
 */
#include "pet/app/reference_idle.h"

#include <cmath>

#include "pet/app/reference_frame_loop.h"

std::vector<int> MeasureIdleFrames(PetState& pet, int width, int height, int seconds) {
  std::vector<int> framesPerSecond(seconds, 0);
  ReferenceFrameLoop loop(pet, [&framesPerSecond](double time, double) {
    // The whole part of the time picks the counter: a frame at 2.97 s counts towards index 2.
    ++framesPerSecond[static_cast<std::size_t>(std::floor(time))];
  });
  loop.SetClientSize(width, height);
  SimulatedPointer resting;
  resting.available = true;
  resting.desktopX = resting.desktopY = 0.5f;
  resting.windowX = resting.windowY = 0.5f;
  loop.MovePointer(0, resting);
  loop.Show(0);
  loop.Run(0, seconds);
  return framesPerSecond;
}

std::string IdleFramesTable(const std::vector<int>& framesPerSecond) {
  std::string table = "second,frames\n";
  for (std::size_t second = 0; second < framesPerSecond.size(); ++second)
    table += std::to_string(second) + "," + std::to_string(framesPerSecond[second]) + "\n";
  return table;
}
