/*
 * Checks the way from a key to a place on the drawn keyboard: a key gives a packed cell code, and
 * the code gives column, row and paw and projects to a camera point. Also checks how a list of
 * keys folds into one pair.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pet/behaviour/key_cell_projection.h"
#include "pet/behaviour/key_cell_table.h"
#include "pet/behaviour/key_codes.h"
#include "pet/behaviour/key_pair.h"

namespace {

TEST(KeyCellTable, DecodesCellsAndPaws) {
  struct Case {
    std::uint32_t key;
    double column;
    int row;
    bool right;
  };
  // The default cell shares column and row with the space bar but belongs to the right paw, so the
  // paw flag is what tells them apart.
  const Case cases[] = {
      {'A', 2.25, 3, false},
      {'K', 9.25, 3, true},
      {'5', 5.5, 1, false},
      {'6', 6.5, 1, true},
      {VirtualKey::Numpad0 + 6, 6.5, 1, true},
      {VirtualKey::F1, 1.5, 0, false},
      {VirtualKey::F1 + 12, 1.5, 0, false},  // F13 repeats F1
      {VirtualKey::Space, 6.875, 5, false},  // the space bar itself is the left paw's
      {VirtualKey::RShift, 13.125, 4, true},
      {VirtualKey::Insert, 6.875, 5, true},  // not on the drawn keyboard: the default cell
      {0, 6.875, 5, true},
      {255, 6.875, 5, true},
      {1000, 6.875, 5, true},
      {0xFFFFFFFFu, 6.875, 5, true},
  };
  for (const Case& c : cases) {
    const std::int32_t code = KeyCellCode(c.key);
    EXPECT_DOUBLE_EQ(KeyCellColumn(code), c.column) << c.key;
    EXPECT_EQ(KeyCellRow(code), c.row) << c.key;
    EXPECT_EQ(IsRightPawCell(code), c.right) << c.key;
  }
}

TEST(KeyCellProjection, PlacesCellsInCameraSpace) {
  const CameraPoint escape = ProjectKeyCellCode(KeyCellCode(VirtualKey::Escape));
  EXPECT_NEAR(escape.x, 1110.6, 0.05);
  EXPECT_NEAR(escape.y, 939.0, 0.05);
  const CameraPoint space = ProjectKeyCellCode(KeyCellCode(VirtualKey::Space));
  EXPECT_NEAR(space.x, 833.6, 0.05);
  EXPECT_NEAR(space.y, 834.9, 0.05);
  // Passing false leaves out a fixed offset. The projection of a key's code includes it, hence the
  // constant differences below.
  const CameraPoint bare = ProjectKeyCell(0.5, 0.5, false);
  EXPECT_NEAR(escape.x - bare.x, 22.156494, 1e-9);
  EXPECT_NEAR(escape.y - bare.y, 7, 1e-9);
}

TEST(KeyPairFolding, KeepsLatestKeyOfEachPaw) {
  struct Case {
    std::vector<std::uint32_t> keys;
    KeyPair expected;
  };
  // The last key fills the low byte, and the byte above takes the latest key of the other paw,
  // however old. In K, A, S, D that is K, three presses back.
  const Case cases[] = {
      {{}, 0},
      {{'A'}, 'A'},
      {{'K'}, 'K'},
      {{'A', 'K'}, ('A' << 8) | 'K'},
      {{'A', 'K', 'S'}, ('K' << 8) | 'S'},
      {{'A', 'S', 'D'}, 'D'},    // one paw only: no other key
      {{'K', 'A', 'S', 'D'}, ('K' << 8) | 'D'},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldKeys(c.keys), c.expected) << c.keys.size();
}

}  // namespace
