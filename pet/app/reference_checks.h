#pragma once
// Pixel checks of the verification mode, each ending in one PASS or FAIL line.
#include <string>

class PetState;

struct CheckResult {
  bool passed = false;
  std::string name;
  std::string detail;
};

// Runs scripted frames at width x height; every frame the renderer drew partially is drawn again
// in full, and the two must agree inside the dirty rectangle. Fails when no frame was partial.
CheckResult CheckPartialFramesMatchFull(PetState& pet, int width, int height);

// After a rendered frame: ReadPixels (bottom row first, R G B A) and ReadBackBuffer (top row
// first, B G R A) must give the same pixels, for the whole frame and for an inner rectangle.
CheckResult CheckReadBacksAgree(PetState& pet);

// "PASS name: detail" or "FAIL name: detail".
std::string ResultLine(const CheckResult& result);
