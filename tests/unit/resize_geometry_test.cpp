// The resize editor's geometry and its handling of presses, drags and releases.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pet/windows/resize_editor_state.h"
#include "pet/windows/resize_geometry.h"

// GoogleTest finds PrintTo by argument-dependent lookup, which would not see these overloads
// inside the unnamed namespace below, so they stand outside it.
void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
void PrintTo(const ResizedFrame& f, std::ostream* os) {
  *os << "width " << f.width << " ";
  PrintTo(f.frame, os);
}

namespace {

// A 1920 x 1080 screen whose panel takes the bottom 40 pixels.
constexpr PixelRect kWork{0, 0, 1920, 1040};
// The default pet (336 x 250 at 96 DPI) in the middle of it.
constexpr PixelRect kPet{800, 400, 1136, 650};
// The press lies 200 pixels right of and 100 below the corner of kPet; the expected positions
// after a move rest on this grab offset.
constexpr ScreenPoint kPress{1000, 500};

ScreenPoint Offset(ScreenPoint point, int dx, int dy) { return {point.x + dx, point.y + dy}; }

// The pointer's travel is projected onto the frame's diagonal, outward counting as growth. A
// top-right drag by 37, 50 leaves the width alone because 37 x 336 nearly equals 50 x 250, while
// 100, 74 outward runs along the diagonal and adds 100. The height follows from the new width at a
// fixed ratio of about 0.743, not from the start rectangle's sides: 1100 gives 817, where 250 /
// 336 would give 818.
TEST(ResizeGeometry, CornerDragsKeepTheAspectAndTheOppositeCorner) {
  struct Case {
    const char* what;
    ResizePart corner;
    PixelRect start;
    int dx, dy;
    PixelRect work;
    std::int32_t dpi;
    // The width is logical and the rectangle is in pixels: at 192 DPI, 672 + 200 = 872 pixels make
    // a width of 436.
    ResizedFrame expected;
  };
  // The button strip takes 36 pixels at 96 DPI, so a frame with its top at 400 has 1040 - 36 - 400
  // = 604 pixels of height, and a width of 812 uses 603 of them. The logical width stays within
  // 180 and 1100, and the minimum wins when the work area is too small for it.
  const Case cases[] = {
      {"bottom-right outward", kPartBottomRight, kPet, 100, 74, kWork, 96, {436, {800, 400, 1236, 724}}},
      {"top-left outward", kPartTopLeft, kPet, -100, -74, kWork, 96, {436, {700, 326, 1136, 650}}},
      {"top-right outward", kPartTopRight, kPet, 100, -74, kWork, 96, {436, {800, 326, 1236, 650}}},
      {"bottom-left outward", kPartBottomLeft, kPet, -100, 74, kWork, 96, {436, {700, 400, 1136, 724}}},
      {"along the opposite diagonal it shrinks", kPartBottomRight, kPet, -100, -74, kWork, 96,
       {236, {800, 400, 1036, 575}}},
      {"across the diagonal nothing changes", kPartTopRight, kPet, 37, 50, kWork, 96, {336, kPet}},
      {"past the work area it stops at the edge, leaving the button strip", kPartBottomRight, kPet, 2000, 2000,
       kWork, 96, {812, {800, 400, 1612, 1003}}},
      {"past the top-left it stops at the work area's top", kPartTopLeft, kPet, -2000, -2000, kWork, 96,
       {874, {262, 1, 1136, 650}}},
      {"on a huge screen it stops at 1100", kPartBottomRight, kPet, 3000, 3000, {0, 0, 4000, 4000}, 96,
       {1100, {800, 400, 1900, 1217}}},
      {"inward it stops at 180", kPartBottomRight, kPet, -1000, -1000, kWork, 96, {180, {800, 400, 980, 534}}},
      {"inward from the top-left corner too", kPartTopLeft, kPet, 1000, 1000, kWork, 96,
       {180, {956, 516, 1136, 650}}},
      {"at 192 DPI the width is logical", kPartBottomRight, {800, 400, 1472, 899}, 200, 149, {0, 0, 3840, 2160},
       192, {436, {800, 400, 1672, 1048}}},
      {"at 192 DPI the limit is 1100 logical", kPartBottomRight, {800, 400, 1472, 899}, 2000, 2000,
       {0, 0, 3840, 2160}, 192, {1100, {800, 400, 3000, 2035}}},
      {"at 144 DPI", kPartBottomLeft, {100, 100, 604, 474}, -90, 60, {0, 0, 2880, 1600}, 144,
       {394, {13, 100, 604, 539}}},
      {"a work area smaller than the minimum still gives 180", kPartBottomRight, {0, 0, 180, 134}, 50, 50,
       {0, 0, 150, 150}, 96, {180, {0, 0, 180, 134}}},
  };
  for (const Case& c : cases) {
    // kPress is not on the dragged corner, so the result has to come from the travel between press
    // and pointer, not from the pointer's own position.
    const CornerDrag drag{c.corner, c.start, kPress, Offset(kPress, c.dx, c.dy), c.work, c.dpi};
    EXPECT_EQ(ResizeFromCorner(drag), c.expected) << c.what;
  }
}

// The new corner is the pointer less the grab offset, then clamped: 1900 - 200 = 1700 becomes 1920
// - 336 = 1584. On the second monitor the offset doubles to 400, 200, so a pointer at 2500, 800
// puts the corner at 2100, 600.
TEST(ResizeGeometry, MovesFollowThePointerAndThePointersMonitor) {
  // A second monitor at 192 DPI to the right of the first.
  constexpr PixelRect kSecond{1920, 0, 5760, 2160};
  struct Case {
    const char* what;
    ScreenPoint pointer;
    PixelRect work;
    std::int32_t dpi;
    PixelRect expected;
  };
  const Case cases[] = {
      {"the grabbed point stays under the pointer", {1300, 600}, kWork, 96, {1100, 500, 1436, 750}},
      {"kept inside the work area with room for the buttons", {1900, 1030}, kWork, 96, {1584, 754, 1920, 1004}},
      {"kept inside at the top-left", {10, 10}, kWork, 96, {0, 0, 336, 250}},
      {"another DPI: the same logical width, the grab point scaled", {2500, 800}, kSecond, 192,
       {2100, 600, 2772, 1099}},
      {"another DPI, clamped to that monitor", {1950, 300}, kSecond, 192, {1920, 100, 2592, 599}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveFrame({kPet, kPress, c.pointer, 336, c.work, c.dpi}), c.expected) << c.what;
}

// Only a frame that reaches into the strip moves, and only upwards. A bottom of 1022 rises by 18
// to 1040 - 36 = 1004; at 192 DPI the strip is 72 pixels, so 999 rises to 968.
TEST(ResizeGeometry, OpeningLiftsThePetOnlySoFarThatTheButtonsFit) {
  struct Case {
    const char* what;
    PixelRect pet;
    std::int32_t dpi;
    PixelRect expected;
  };
  const Case cases[] = {
      {"at the bottom", {1566, 772, 1902, 1022}, 96, {1566, 754, 1902, 1004}},
      {"the strip scales with the DPI", {1000, 500, 1672, 999}, 192, {1000, 469, 1672, 968}},
      {"room enough: never lowered", kPet, 96, kPet},
  };
  for (const Case& c : cases) {
    const PixelRect work = c.dpi == 96 ? kWork : PixelRect{0, 0, 3840, 1040};
    EXPECT_EQ(OpeningFrame(c.pet, work, c.dpi), c.expected) << c.what;
  }
}

// Handles reach in a square and buttons in a circle. An offset of 10, 10 from a handle's centre
// still hits although 11, 0 does not, whereas a button accepts 9, 12 (distance 15) and refuses 11,
// 11 (about 15.6). Handles overlap the inside and so must be tested before it.
TEST(ResizeGeometry, HitTestFindsHandlesThenButtonsThenTheInside) {
  struct Case {
    const char* what;
    EditorPoint point;
    std::int32_t dpi;
    ResizePart expected;
  };
  // A 336 x 250 frame at 96 DPI and a 672 x 499 frame at 192 DPI.
  const Case cases[] = {
      {"top-left handle centre", {7, 7}, 96, kPartTopLeft},
      {"top-right handle, 10 px off both ways", {319, 17}, 96, kPartTopRight},
      {"just past a handle's reach is the inside", {18, 7}, 96, kPartInside},
      {"bottom-left handle", {7, 243}, 96, kPartBottomLeft},
      {"bottom-right handle", {329, 243}, 96, kPartBottomRight},
      {"cancel button centre", {149, 267}, 96, kPartCancel},
      {"confirm button at its reach", {187 + 9, 267 + 12}, 96, kPartConfirm},
      {"the strip beside the buttons", {20, 267}, 96, kPartNone},
      {"a button's reach ends", {187 + 11, 267 + 11}, 96, kPartNone},
      {"inside", {168, 125}, 96, kPartInside},
      {"the frame's right edge is outside", {336, 125}, 96, kPartNone},
      {"192 DPI handle reach doubles", {14 + 20, 14 + 20}, 192, kPartTopLeft},
      {"192 DPI cancel button", {336 - 38, 499 + 34}, 192, kPartCancel},
      {"192 DPI confirm button at its reach", {336 + 38 + 18, 499 + 34 + 24}, 192, kPartConfirm},
  };
  for (const Case& c : cases) {
    const std::int32_t w = c.dpi == 96 ? 336 : 672;
    const std::int32_t h = c.dpi == 96 ? 250 : 499;
    EXPECT_EQ(HitTestPart(c.point, w, h, c.dpi), c.expected) << c.what;
  }
}

// Records what the editor asks of its window and of the pet.
class RecordingHost : public ResizeEditorHost {
 public:
  EditorMonitor MonitorNearest(ScreenPoint point) override { return point.x >= 1920 ? second : first; }
  std::int32_t DragDistance() override { return 10; }
  bool Draw(const PixelRect& frame, std::int32_t dpi) override {
    // The call is logged before the result is returned, so a failed drawing shows up in the log
    // too.
    log.push_back("draw " + Text(frame) + " at " + std::to_string(dpi));
    return drawSucceeds;
  }
  void Move(const PixelRect& frame) override { log.push_back("move " + Text(frame)); }
  void PetFollowFrame() override { log.push_back("follow"); }
  // The pet receives points relative to the frame, not screen points: kPress on kPet arrives as
  // 200,100.
  void PetPress(ScreenPoint p) override { log.push_back("press " + std::to_string(p.x) + "," + std::to_string(p.y)); }
  void PetClick(ScreenPoint p) override { log.push_back("click " + std::to_string(p.x) + "," + std::to_string(p.y)); }
  void PetEndEditing(bool keep) override { log.push_back(keep ? "end keep" : "end discard"); }

  static std::string Text(const PixelRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }

  EditorMonitor first{kWork, 96};
  EditorMonitor second{{1920, 0, 5760, 2160}, 192};
  bool drawSucceeds = true;
  std::vector<std::string> log;
};

// The editor is built with a reference to the host, so host must be declared first: members are
// constructed in order of declaration and destroyed in reverse.
class ResizeEditing : public ::testing::Test {
 protected:
  // The frame's window-relative point for a screen point.
  EditorPoint At(ScreenPoint screen) const {
    // The subtraction uses the frame as it is at the time of the call, so after a drag the same
    // screen point gives another window point.
    return {double(screen.x - editor.Frame().left), double(screen.y - editor.Frame().top)};
  }
  void Press(ScreenPoint screen) { editor.OnPress(At(screen), screen); }
  void Release(ScreenPoint screen) { editor.OnRelease(At(screen)); }

  RecordingHost host;
  ResizeEditorState editor{host, {kPet, {kWork, 96}, 336}};
};

// The threshold is half of DragDistance, here 5 pixels. A travel of 4 remains a click and leaves
// the frame in place, while 5 starts a drag that includes those first pixels (800 becomes 805).
// After a drag the release sends no click.
TEST_F(ResizeEditing, AClickInsideReachesThePetAndADragDoesNot) {
  Press(kPress);
  editor.OnMove(Offset(kPress, 4, -4));  // under half the drag distance
  Release(Offset(kPress, 4, -4));
  EXPECT_EQ(host.log, (std::vector<std::string>{"press 200,100", "click 204,96"}));
  EXPECT_EQ(editor.Frame(), kPet);

  host.log.clear();
  Press(kPress);
  editor.OnMove(Offset(kPress, 5, 0));
  editor.OnMove(Offset(kPress, 300, 100));
  Release(Offset(kPress, 300, 100));
  EXPECT_EQ(host.log, (std::vector<std::string>{"press 200,100", "move 805,400,1141,650", "follow",
                                                "move 1100,500,1436,750", "follow"}));
  EXPECT_EQ(editor.Frame(), (PixelRect{1100, 500, 1436, 750}));
}

// A change of DPI changes the pixel size, so the frame is drawn anew instead of moved; the logical
// width stays 336 while the pixels go from 336 to 672.
TEST_F(ResizeEditing, MovingOntoAMonitorWithAnotherDpiRedrawsAtTheSameLogicalWidth) {
  Press(kPress);
  editor.OnMove({2500, 800});
  EXPECT_EQ(host.log, (std::vector<std::string>{"press 200,100", "draw 2100,600,2772,1099 at 192", "follow"}));
  EXPECT_EQ(editor.Width(), 336);
  EXPECT_EQ(editor.Dpi(), 192);
  // Resizing on the new monitor works in its pixels.
  Release({2500, 800});
  host.log.clear();
  // A handle's centre is 7 pixels from the edges at 96 DPI, hence 14 here.
  const ScreenPoint corner{2772 - 14, 1099 - 14};
  Press(corner);
  editor.OnMove(Offset(corner, 200, 149));
  EXPECT_EQ(host.log, (std::vector<std::string>{"draw 2100,600,2972,1248 at 192", "follow"}));
  EXPECT_EQ(editor.Width(), 436);
}

TEST_F(ResizeEditing, ACornerDragResizesAndAFailedDrawingEndsWithoutKeeping) {
  const ScreenPoint corner{kPet.right - 7, kPet.bottom - 7};
  Press(corner);
  editor.OnMove(Offset(corner, 100, 74));
  EXPECT_EQ(host.log, (std::vector<std::string>{"draw 800,400,1236,724 at 96", "follow"}));
  EXPECT_EQ(editor.Width(), 436);
  // Initial keeps the rectangle from before the drag, whatever the current frame is.
  EXPECT_EQ(editor.Initial(), kPet);

  host.log.clear();
  host.drawSucceeds = false;
  // The travel counts from the press, not from the previous move, so 150 gives a width of 486.
  // When the drawing fails the pet is not told to follow, and editing ends without keeping the
  // size.
  editor.OnMove(Offset(corner, 150, 111));
  EXPECT_EQ(host.log, (std::vector<std::string>{"draw 800,400,1286,761 at 96", "end discard"}));
}

// The press chooses the button and the release must hit the same one; sliding from cancel to
// confirm triggers neither. One editor serves the cases in turn, so each must leave it idle with
// the frame unmoved.
TEST_F(ResizeEditing, ButtonsEndEditingOnlyWhenReleasedOverThemselves) {
  const ScreenPoint cancel{kPet.left + 149, kPet.top + 267};
  const ScreenPoint confirm{kPet.left + 187, kPet.top + 267};
  struct Case {
    ScreenPoint press, release;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {confirm, confirm, {"end keep"}},
      {cancel, cancel, {"end discard"}},
      {cancel, confirm, {}},
      {confirm, {kPet.left + 20, kPet.top + 267}, {}},
  };
  for (const Case& c : cases) {
    host.log.clear();
    Press(c.press);
    editor.OnMove(c.release);  // buttons do not drag
    Release(c.release);
    EXPECT_EQ(host.log, c.expected);
    EXPECT_EQ(editor.Frame(), kPet);
  }
}

// Losing the capture clears the active part, so the later move and release find nothing to act on
// and the host hears nothing.
TEST_F(ResizeEditing, ALostCaptureEndsTheDrag) {
  const ScreenPoint corner{kPet.left + 7, kPet.top + 7};
  Press(corner);
  editor.OnCaptureLost();
  editor.OnMove(Offset(corner, -100, -74));
  Release(Offset(corner, -100, -74));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(editor.ActivePart(), kPartNone);
}

}  // namespace
