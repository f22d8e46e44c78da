#pragma once
// One skin in memory: colours laid out exactly as the shaders' Skin block, the key-ink
// colours, coat map paths and names. Copied by value.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "pet/base/float4.h"
#include "pet/skins/key_ink_colors.h"
#include "pet/skins/shape.h"

// Rows of the Skin constant block, in block order.
enum SkinSlot : int {
  kSkinFur,
  kSkinCheek,
  kSkinEar,
  kSkinIrisL,
  kSkinIrisR,
  kSkinNose,
  kSkinBelly,
  kSkinPaw,
  kSkinPads,
  kSkinTongue,
  kSkinTail,
  kSkinRing,
  kSkinPrimary,
  kSkinSecondary,
  kSkinInfo,
  kSkinKeyboardCase,
  kSkinKeycap,
  kSkinKeyModifier,
  kSkinKeyAccent,
  kSkinMouseShell,
  kSkinMouseButton,
  kSkinOuterEar,
  kSkinHindFootBase,
  kSkinHindFootTip,
  kSkinHindShin,
  kSkinCoatOptions,
  kSkinHindFootRange,
  kSkinSlotCount
};

using SkinConstants = std::array<Float4, kSkinSlotCount>;
static_assert(sizeof(SkinConstants) == 432);

struct Skin {
  std::u16string id;
  std::u16string name;
  std::u16string description;
  Shape shape{};
  SkinConstants constants{};
  KeyInkColors keyInk;
  std::filesystem::path coatMap;
  std::filesystem::path limbMap;
  std::filesystem::path hindMap;
  std::u16string folder;  // breed subfolder of a built-in file, else empty
  bool custom = false;     // read from the custom folder
  friend bool operator==(const Skin&, const Skin&) = default;
};

inline constexpr std::u16string_view kClassicSkinId = u"classic";

// The grey cat built into the program: all constants zero, so the shaders use their own colours.
const Skin& ClassicSkin();

// 1 to 64 characters of a-z, 0-9, '-' and '_'.
bool IsValidSkinId(std::u16string_view text);

// "user:" and a lower-case hyphenated GUID: a skin saved by the settings program.
bool IsPersonalSkinId(std::u16string_view text);
