#pragma once
// What the behaviour remembers between frames: the sixteen feedback slots of the frame constants,
// component by component. A slot is four floats of the block (Frame::feedback[n], x y z w to the
// shaders); its record below names the four in that order, and ReadSlot / WriteSlot (frame.h) copy
// a slot to and from its record bit for bit. A slot whose "initialised" component is below 0.5 has
// never been written: the reset leaves every slot at zero.
#include <type_traits>

#include "pet/base/float4.h"

// Slot 0: the paw on the mouse.
struct MousePawSlot {
  float pointerX;   // the desktop pointer when last seen, 0..1
  float pointerY;
  float sinceStop;  // seconds since the pointer stopped (up to 0.12), or 3 once the paw has rested
  float onMouse;    // how far the paw is on the mouse, 0..1
};

// Slot 1: the drawn mouse.
struct MousePositionSlot {
  float offsetX;           // the drawn mouse's offset, camera units
  float offsetY;
  float pointerAvailable;  // 0 or 1
  float initialised;       // 1
};

// Slots 2, 7, 10: the key a typing tracker is on.
struct TrackerKeySlot {
  float key;             // virtual-key code; negative once the paw has let go of it, 0 for none
  float sinceStrike;     // seconds since the tracker started on the key, at most 3
  float engagement;      // how far the paw is brought over the keyboard, 0..1
  float onePlusRelease;  // 1 while the key is struck or held, then 1 + how far the release has gone
};

// Slots 3, 8, 11: where a typing tracker is over the keyboard, in keyboard cells.
struct TrackerCellSlot {
  float column;  // smoothed towards the target
  float row;
  float targetColumn;
  float targetRow;
};

// Slot 4: where the cat looks while typing (the focus tracker's).
struct TypingGazeSlot {
  float x;  // the gaze point held while typing, window units
  float y;
  float strength;  // focus strength, 0..1
  float initialised;
};

// Slots 5, 9, 12: a typing tracker's move from cell to cell.
struct TrackerTravelSlot {
  float fromColumn;  // the cell the move started from
  float fromRow;
  float progress;            // 0..1
  float onePlusStartHeight;  // 1 + the paw's height above the keys when the move started, camera units
};

// Slot 6: the mouse's displacement on its pad.
struct MouseDisplacementSlot {
  float offsetX;  // camera units
  float offsetY;
  float anchorX;  // the desktop pointer the pad is anchored at; -1 for none
  float anchorY;
};

// Slot 13: the mouse buttons under the paw.
struct MouseButtonsSlot {
  float leftPress;  // how far the button is down, 0..1
  float rightPress;
  float leftMinimumPressLeft;  // seconds of the shortest press still to show
  float rightMinimumPressLeft;
};

// Slot 14: the reaction to presses on the cat.
struct ReactionSlot {
  float elapsed;    // seconds since the reaction started; 0 for none
  float hitClass;   // what the press hit, or 1 while armed
  float direction;  // +1 or -1 while reacting; while armed, the arming seconds left
  float leftHeld;   // the left button: 0 up, 1 held, 2 held since it started the reaction
};

// Slot 15: the gaze spring.
struct GazeSpringSlot {
  float x;  // the eye target, window units
  float y;
  float velocityX;
  float velocityY;
};

// A slot's index with the record it holds. It converts to the index for code that treats the
// slots alike (tables of columns, tests).
template <typename Record>
struct FeedbackSlot {
  static_assert(sizeof(Record) == sizeof(Float4) && std::is_trivially_copyable_v<Record>);
  int index;
  constexpr operator int() const { return index; }
};

inline constexpr FeedbackSlot<MousePawSlot> kSlotMousePaw{0};
inline constexpr FeedbackSlot<MousePositionSlot> kSlotMousePosition{1};
inline constexpr FeedbackSlot<TrackerKeySlot> kSlotFocusKey{2};
inline constexpr FeedbackSlot<TrackerCellSlot> kSlotFocusCell{3};
inline constexpr FeedbackSlot<TypingGazeSlot> kSlotTypingGaze{4};
inline constexpr FeedbackSlot<TrackerTravelSlot> kSlotFocusTravel{5};
inline constexpr FeedbackSlot<MouseDisplacementSlot> kSlotMouseDisplacement{6};
inline constexpr FeedbackSlot<TrackerKeySlot> kSlotLeftKey{7};
inline constexpr FeedbackSlot<TrackerCellSlot> kSlotLeftCell{8};
inline constexpr FeedbackSlot<TrackerTravelSlot> kSlotLeftTravel{9};
inline constexpr FeedbackSlot<TrackerKeySlot> kSlotRightKey{10};
inline constexpr FeedbackSlot<TrackerCellSlot> kSlotRightCell{11};
inline constexpr FeedbackSlot<TrackerTravelSlot> kSlotRightTravel{12};
inline constexpr FeedbackSlot<MouseButtonsSlot> kSlotMouseButtons{13};
inline constexpr FeedbackSlot<ReactionSlot> kSlotReaction{14};
inline constexpr FeedbackSlot<GazeSpringSlot> kSlotGazeSpring{15};

// The slots of one typing tracker.
struct TrackerSlots {
  FeedbackSlot<TrackerKeySlot> key;
  FeedbackSlot<TrackerCellSlot> cell;
  FeedbackSlot<TrackerTravelSlot> travel;
};

inline constexpr TrackerSlots kFocusSlots{kSlotFocusKey, kSlotFocusCell, kSlotFocusTravel};
inline constexpr TrackerSlots kLeftPawSlots{kSlotLeftKey, kSlotLeftCell, kSlotLeftTravel};
inline constexpr TrackerSlots kRightPawSlots{kSlotRightKey, kSlotRightCell, kSlotRightTravel};
