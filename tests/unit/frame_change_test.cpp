/*
 * Pins how the difference between two frame blocks is sorted into a class that says how much must
 * be redrawn. Each table row takes the calm frame, changes a few members and compares the result
 * with the unchanged copy. Two separate tests cover what the table cannot express, since they need
 * a previous frame that is not calm.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pet/render/logic/frame_change.h"

namespace {

// The common starting point: no reaction or head pet runs, the paw rests on the mouse and
// attention is at its full 1. Rows that lower attention or lift the paw depend on these ones.
Frame Calm() {
  Frame f{};
  f.clockInput = Float4{10, 0.016f, 0, 1};
  f.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  f.feedback[kSlotMousePaw].w = 1;
  f.feedback[kSlotMousePosition] = Float4{3, 4, 1, 1};
  f.nativeTailMeta.x = 8;
  f.handData[1] = Float4{-1, -1, 0, 0};
  f.handData[5] = Float4{-1, -1, 0, 0};
  return f;
}

struct Case {
  const char* name;
  // Edits a copy of the calm frame, so a row lists just the members that differ.
  std::function<void(Frame&)> change;
  ChangeClass expected;
};

class ClassifyFrameChangeCase : public ::testing::TestWithParam<Case> {};

TEST_P(ClassifyFrameChangeCase, ClassifiesTheChange) {
  const Frame previous = Calm();
  Frame current = previous;
  GetParam().change(current);
  EXPECT_EQ(ClassifyFrameChange(previous, current), GetParam().expected);
}

// Classes do not simply add up: head plus tail needs everything, while paws plus tail stays
// kChangePaws. Hand data is split by member too, since handData[3].x is a paw change but
// handData[2].x also shows on the face. The last row needs a bitwise comparison, because -0.0f ==
// 0.0f would report no change.
const Case kCases[] = {
    {"nothing", [](Frame&) {}, kChangeNothing},
    {"clock only", [](Frame& f) { f.clockInput.x += 1; f.clockInput.y = 0.033f; }, kChangeNothing},
    {"tail knot", [](Frame& f) { f.nativeTailKnots[3].x = 1; }, kChangeTailOnly},
    {"tail length", [](Frame& f) { f.nativeTailMeta.x = 7.5f; }, kChangeTailOnly},
    {"tail bounds alone", [](Frame& f) { f.nativeTailBounds.x = 5; }, kChangeNothing},
    {"eye target", [](Frame& f) { f.eyeCursor.x = 0.3f; }, kChangeHead},
    {"blink", [](Frame& f) { f.clockInput.z = 0.4f; }, kChangeHead},
    {"gaze spring", [](Frame& f) { f.feedback[kSlotGazeSpring].z = 0.1f; }, kChangeHead},
    {"key focus", [](Frame& f) { f.keyFocus.z = 0.5f; }, kChangeHead},
    {"pointer in window", [](Frame& f) { f.desktopGaze.x = 0.6f; }, kChangeHead},
    {"head and tail", [](Frame& f) { f.eyeCursor.x = 0.3f; f.nativeTailKnots[0].y = 2; }, kChangeAll},
    {"paw travel", [](Frame& f) { f.handData[3].x = 2; }, kChangePaws},
    {"paw and tail", [](Frame& f) { f.handData[1].z = 0.1f; f.nativeTailKnots[0].y = 2; }, kChangePaws},
    {"mouse button", [](Frame& f) { f.feedback[kSlotMouseButtons].y = 0.2f; }, kChangePaws},
    {"paw press depth turns the head", [](Frame& f) { f.handData[4].z = 0.5f; }, kChangeAll},
    {"paw row shown on the face", [](Frame& f) { f.handData[2].x = 1; }, kChangeAll},
    {"drawn mouse moved", [](Frame& f) { f.feedback[kSlotMousePosition].y = 4.5f; }, kChangeAll},
    {"attention", [](Frame& f) { f.desktopGaze.z = 0.5f; }, kChangeAll},
    {"paw lifting off the mouse lowers attention", [](Frame& f) { f.feedback[kSlotMousePaw].w = 0.999f; }, kChangeAll},
    {"reaction running", [](Frame& f) { f.feedback[kSlotReaction].x = 0.1f; }, kChangeAll},
    {"head pet running", [](Frame& f) { f.headPet.w = 0.2f; }, kChangeAll},
    {"negative zero is another bit pattern", [](Frame& f) { f.eyeCursor.w = -0.0f; }, kChangeHead},
};

INSTANTIATE_TEST_SUITE_P(Table, ClassifyFrameChangeCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique. Two rows that differ just in
                           // punctuation would collide. The cast matters because isalnum is
                           // undefined for negative char values.
                           for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ClassifyFrameChange, AReactionInThePreviousFrameAloneRedrawsEverything) {
  Frame previous = Calm();
  // The current frame is calm, but the picture on screen still shows the reaction, so looking at
  // the current frame alone would leave parts of it behind.
  previous.feedback[kSlotReaction].x = 0.5f;
  const Frame current = Calm();
  EXPECT_EQ(ClassifyFrameChange(previous, current), kChangeAll);
}

TEST(ClassifyFrameChange, AttentionIsLimitedByThePawOnTheMouse) {
  // With the paw off the mouse, attention is 0 whatever the pointer idleness says.
  Frame previous = Calm();
  // The paw weight caps attention, so it is 0 in both frames although desktopGaze.z goes from 1 to
  // 0.2. With the paw on the mouse the same edit would be kChangeAll.
  previous.feedback[kSlotMousePaw].w = 0;
  Frame current = previous;
  current.desktopGaze.z = 0.2f;
  EXPECT_EQ(ClassifyFrameChange(previous, current), kChangeHead);  // desktopGaze differs, attention does not
}

}  // namespace
