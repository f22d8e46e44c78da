#pragma once
// How often an untouched pet renders on the frame loop's own scheduling.
#include <string>
#include <vector>

class PetState;

// Frames rendered in each of `seconds` simulated seconds after the pet is shown at a window of
// width x height pixels, with the pointer resting and no input.
std::vector<int> MeasureIdleFrames(PetState& pet, int width, int height, int seconds);

// "second,frames" and one line per second.
std::string IdleFramesTable(const std::vector<int>& framesPerSecond);
