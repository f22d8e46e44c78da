/*
 * Checks how a key is shown: KeyLabel turns a key code, a Shift state and a keyboard layout into a
 * glyph number, and KeyInkQueue holds the latest keys in order of arrival. The layouts are small
 * tables written in the test, so the expected glyphs do not depend on the keyboard settings of the
 * machine. Expected values go through Glyph for characters and are plain numbers for named keys,
 * with -1 where no glyph is expected.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "pet/behaviour/key_codes.h"
#include "pet/behaviour/key_ink_queue.h"
#include "pet/behaviour/key_label.h"

namespace {

// A layout given as (key, shift) -> character.
class TableLayout : public KeyboardLayout {
 public:
  explicit TableLayout(std::map<std::pair<std::uint32_t, bool>, char32_t> characters)
      : characters_(std::move(characters)) {}
  // A pair that is not in the table gives 0, the same answer as a dead key listed with 0, so a
  // table only has to name what the layout types.
  char32_t Character(std::uint32_t key, bool shift) const override {
    const auto found = characters_.find({key, shift});
    return found == characters_.end() ? 0 : found->second;
  }

 private:
  std::map<std::pair<std::uint32_t, bool>, char32_t> characters_;
};

// Printable ASCII starts at glyph 0 with '!' (33), so 'A' (65) is 32 and '~' (126) is 93. The
// named keys follow directly, with Escape at 94.
int Glyph(char c) { return c - 33; }

TEST(KeyLabel, ChoosesGlyphByKeyAndLayout) {
  using namespace VirtualKey;
  const TableLayout us({{{'1', false}, U'1'},
                        {{'1', true}, U'!'},
                        {{'A', false}, U'a'},
                        {{'A', true}, U'A'},
                        {{Oem5, false}, U'\\'},
                        {{Oem5, true}, U'|'},
                        {{Oem2, false}, U'/'}});
  // French: digits type accented letters or symbols unshifted, Oem5 a non-ASCII letter, and a
  // dead key whose Shift level gives nothing.
  const TableLayout french({{{'1', false}, U'&'},
                            {{'0', false}, U'\u00E0'},
                            {{'0', true}, U'0'},
                            {{Oem5, false}, U'\u00F9'},
                            {{Oem6, false}, 0},
                            {{Oem1, false}, U'$'}});
  struct Case {
    std::uint32_t key;
    bool shift;
    const KeyboardLayout& layout;
    int glyph;
  };
  // Neither layout has numpad entries, so '7' for Numpad0 + 7 cannot come from the table. F1 is
  // 119 and F1 + 23 is 142: the function keys take consecutive glyphs.
  const Case cases[] = {
      {'1', true, us, Glyph('!')},
      {'1', false, us, Glyph('1')},
      {'A', true, us, Glyph('A')},
      {'A', false, us, Glyph('A')},    // letters are always capitals
      {'Q', false, french, Glyph('Q')},  // whatever the layout does with them
      {Oem5, false, us, Glyph('\\')},
      {Oem5, true, us, Glyph('|')},
      {Oem2, true, us, Glyph('/')},    // no shifted character: the unshifted one
      {'1', false, french, Glyph('&')},
      {'0', false, french, Glyph('0')},  // not ASCII: the digit itself
      {'0', true, french, Glyph('0')},
      {Oem5, false, french, -1},
      {Oem6, true, french, -1},
      {Oem1, false, french, Glyph('$')},
      {Numpad0 + 7, true, us, Glyph('7')},
      {Divide, false, us, Glyph('/')},
      {Separator, false, us, Glyph(',')},
      {Escape, false, us, 94},
      {RShift, true, us, 97},
      {LControl, false, us, 98},
      {RMenu, false, us, 99},
      {Space, false, us, 101},
      {Insert, false, us, 105},
      {Apps, false, us, 118},
      {F1, false, us, 119},
      {F1 + 23, false, us, 142},
      {0x07, false, us, -1},
      {0xFF, false, us, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabel(c.key, c.shift, c.layout), c.glyph) << c.key << " " << c.shift;
}

TEST(KeyInkQueue, DropsOldestBeyondFive) {
  KeyInkQueue queue;
  // Six keys go in and only F carries the flag, so A must drop out and the flag must stay with F.
  for (std::uint32_t key = 'A'; key < 'A' + 6; ++key) queue.Push(key, key == 'F');
  const std::vector<KeyInkEntry> entries(queue.Entries().begin(), queue.Entries().end());
  const std::vector<KeyInkEntry> expected = {{'B', false}, {'C', false}, {'D', false}, {'E', false}, {'F', true}};
  EXPECT_EQ(entries, expected);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  // Landing at the front shows that Clear left nothing ahead of it.
  queue.Push('Z', false);
  EXPECT_EQ(queue.Entries().front(), (KeyInkEntry{'Z', false}));
}

}  // namespace
