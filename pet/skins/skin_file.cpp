/*
 * Reads one skin definition into a skin, rejecting the file at the first value that breaks a rule.
 * The bytes go through the XML reader into a map of attributes, and one function then checks them
 * in order: identity, shape, colours, label colours, maps, coat options and hind feet. Later steps
 * use what earlier ones stored, such as the settled colour slots and the coat map path. Attributes
 * with names that are not looked up are ignored, except those with the shape prefix, which must
 * name a known parameter.
 */
#include "pet/skins/skin_file.h"

#include <charconv>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "pet/skins/file_bytes.h"
#include "pet/skins/skin_colors.h"

namespace {

using Attributes = std::map<std::u16string, std::u16string, std::less<>>;

constexpr std::u16string_view kShapePrefix = u"shape.";
// The two defaults apply only when the other length is given; with neither given the row stays
// zero.
constexpr double kDefaultFadeLength = 91;
constexpr double kDefaultDarkLength = 42;

// How a colour slot is filled when its attribute is absent.
enum class Absent { kRequired, kCopy, kTongue, kUnset };

// copyOf has a meaning only together with kCopy. Chains work through the table order: without
// "tail" and "ring", the tail copies the fur and the ring then copies the tail, while a given
// "tail" colours the ring too.
struct ColorAttribute {
  std::u16string_view name;
  SkinSlot slot;
  Absent absent;
  SkinSlot copyOf = kSkinFur;
};

// In this order, so that a default always copies a slot that is already settled.
constexpr ColorAttribute kColorAttributes[] = {
    {u"fur", kSkinFur, Absent::kRequired},
    {u"cheek", kSkinCheek, Absent::kRequired},
    {u"eyes", kSkinIrisL, Absent::kRequired},
    {u"nose", kSkinNose, Absent::kRequired},
    {u"eyeRight", kSkinIrisR, Absent::kCopy, kSkinIrisL},
    {u"ear", kSkinEar, Absent::kCopy, kSkinCheek},
    {u"belly", kSkinBelly, Absent::kCopy, kSkinCheek},
    {u"paw", kSkinPaw, Absent::kCopy, kSkinFur},
    {u"pads", kSkinPads, Absent::kCopy, kSkinNose},
    {u"tongue", kSkinTongue, Absent::kTongue},
    {u"tail", kSkinTail, Absent::kCopy, kSkinFur},
    {u"ring", kSkinRing, Absent::kCopy, kSkinTail},
    {u"primary", kSkinPrimary, Absent::kCopy, kSkinFur},
    {u"secondary", kSkinSecondary, Absent::kCopy, kSkinCheek},
    {u"keyboardCase", kSkinKeyboardCase, Absent::kUnset},
    {u"keycap", kSkinKeycap, Absent::kUnset},
    {u"keyModifier", kSkinKeyModifier, Absent::kUnset},
    {u"keyAccent", kSkinKeyAccent, Absent::kUnset},
    {u"mouseShell", kSkinMouseShell, Absent::kUnset},
    {u"mouseButton", kSkinMouseButton, Absent::kUnset},
    {u"outerEar", kSkinOuterEar, Absent::kUnset},
    {u"hindShin", kSkinHindShin, Absent::kUnset},
    {u"hindFootBase", kSkinHindFootBase, Absent::kCopy, kSkinFur},
    {u"hindFootTip", kSkinHindFootTip, Absent::kCopy, kSkinPaw},
};

constexpr Float4 kDefaultTongue{1.0f, 0.56f, 0.52f, 1.0f};

// Null means absent, which differs from an attribute that is present but empty. The pointer is
// into the map and lasts as long as the map is unchanged.
const std::u16string* Find(const Attributes& attributes, std::u16string_view name) {
  const auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : &it->second;
}

// Absent, or one of the allowed words; nothing else.
bool IsAbsentOrOneOf(const std::u16string* value, std::initializer_list<std::u16string_view> words) {
  if (value == nullptr) return true;
  for (std::u16string_view word : words) {
    if (*value == word) return true;
  }
  return false;
}

bool Is(const std::u16string* value, std::u16string_view word) { return value != nullptr && *value == word; }

// Digits and "." only, the whole text a fixed-notation number within [low, high].
std::optional<double> ParseSkinNumber(std::u16string_view text, double low, double high) {
  // from_chars does not read UTF-16, so the text is copied to bytes. The character test makes the
  // narrowing lossless and also keeps out signs, exponents, "inf" and "nan".
  std::string ascii;
  for (char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || c == u'.')) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
  // The whole text must be used: "1.2.3" stops at the second point and fails.
  if (ascii.empty() || error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<int> ShapeIndex(std::u16string_view key) {
  for (int i = 0; i < kShapeParameterCount; ++i) {
    const std::string_view name = kShapeParameters[i].key;
    // The four-iterator form compares the lengths as well, so a mere prefix of a key does not
    // match. Letter case counts.
    if (std::equal(name.begin(), name.end(), key.begin(), key.end())) return i;
  }
  return std::nullopt;
}

// Every "shape.<KEY>" attribute: a known key, 1 to 4 ASCII digits, in range and on the step.
bool ReadShapeValues(const Attributes& attributes, Shape& shape) {
  // Parameters that the file does not name keep the value the shape had on entry. The step applies
  // to continuous parameters too, so "1105" for HEAD_SIZE rejects the file.
  for (const auto& [name, value] : attributes) {
    if (!std::u16string_view(name).starts_with(kShapePrefix)) continue;
    const std::optional<int> index = ShapeIndex(std::u16string_view(name).substr(kShapePrefix.size()));
    if (!index || value.empty() || value.size() > 4) return false;
    std::int32_t number = 0;
    for (char16_t c : value) {
      if (c < u'0' || c > u'9') return false;
      number = number * 10 + (c - u'0');
    }
    const ShapeParameter& parameter = kShapeParameters[*index];
    if (!IsInRange(parameter, number) || !IsOnStep(parameter, number)) return false;
    shape[*index] = number;
  }
  return true;
}

// Fills the slots in the colour table. kSkinInfo, kSkinCoatOptions and kSkinHindFootRange are not
// colours and are set by ReadSkinAttributes.
bool ReadColorSlots(const Attributes& attributes, SkinConstants& slots) {
  for (const ColorAttribute& color : kColorAttributes) {
    if (const std::u16string* text = Find(attributes, color.name)) {
      const std::optional<Float4> parsed = ParseSkinColor(*text);
      if (!parsed) return false;
      slots[color.slot] = *parsed;
      continue;
    }
    switch (color.absent) {
      case Absent::kRequired: return false;
      // Reads the slot, not the attribute, so a copied default is copied on in turn.
      case Absent::kCopy: slots[color.slot] = slots[color.copyOf]; break;
      case Absent::kTongue: slots[color.slot] = kDefaultTongue; break;
      case Absent::kUnset: slots[color.slot] = Float4{}; break;
    }
  }
  return true;
}

// Absent or valid; a present but invalid colour rejects the file.
bool ReadOptionalColor(const Attributes& attributes, std::u16string_view name, std::optional<Float4>& color) {
  // An absent colour leaves the optional empty, which tells DeriveKeyInkColors to derive it.
  const std::u16string* text = Find(attributes, name);
  if (text == nullptr) return true;
  color = ParseSkinColor(*text);
  return color.has_value();
}

bool HasPngExtension(std::u16string_view name) {
  return name.size() >= 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), u".png");
}

// A bare file name of a PNG: no root, no folder part, no ":".
bool IsBareMapName(std::u16string_view name) {
  if (!HasPngExtension(name)) return false;
  for (char16_t c : name) {
    // A colon would introduce a drive or a stream on Windows, and a null character would cut the
    // name short in system calls.
    if (c == u'/' || c == u'\\' || c == u':' || c == u'\0') return false;
  }
  return true;
}

bool IsRegularFile(const std::filesystem::path& path) {
  // The error_code form makes a missing or unreadable path count as false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The map beside the skin file, else in the root's "_shared" folder. Empty when there is no map,
// nothing when the value is invalid or the file is found nowhere.
std::optional<std::filesystem::path> ResolveMap(const std::u16string* value, const std::filesystem::path& skinFolder,
                                                const std::filesystem::path& shared) {
  // An empty path inside the optional means "no map" and is a success; nullopt rejects the skin in
  // ReadMaps.
  if (value == nullptr || value->empty()) return std::filesystem::path();
  if (!IsBareMapName(*value)) return std::nullopt;
  const std::filesystem::path name(*value);
  // The skin's own folder comes first, so a skin can replace a shared map with its own file of the
  // same name.
  if (IsRegularFile(skinFolder / name)) return skinFolder / name;
  // Without the empty test, a missing shared folder would make this a lookup relative to the
  // current directory.
  if (!shared.empty() && IsRegularFile(shared / name)) return shared / name;
  return std::nullopt;
}

bool ReadMaps(const Attributes& attributes, const std::filesystem::path& file, const std::filesystem::path& shared,
              Skin& skin) {
  const std::filesystem::path folder = file.parent_path();
  const auto coat = ResolveMap(Find(attributes, u"map"), folder, shared);
  const auto limb = ResolveMap(Find(attributes, u"limbMap"), folder, shared);
  const auto hind = ResolveMap(Find(attributes, u"hindMap"), folder, shared);
  if (!coat || !limb || !hind) return false;
  skin.coatMap = *coat;
  skin.limbMap = *limb;
  skin.hindMap = *hind;
  return true;
}

float Flag(bool on) { return on ? 1.0f : 0.0f; }

bool ReadSkinAttributes(const Attributes& attributes, const std::filesystem::path& file,
                        const std::filesystem::path& shared, Skin& skin, std::u16string& replaces) {
  if (!Is(Find(attributes, u"version"), u"1")) return false;

  const std::u16string* id = Find(attributes, u"id");
  const std::u16string* name = Find(attributes, u"name");
  // The classic id is reserved for the built-in skin. Because of the id rules, a file cannot use a
  // personal "user:" id either.
  if (id == nullptr || !IsValidSkinId(*id) || *id == kClassicSkinId) return false;
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  if (name == nullptr || name->empty() || name->size() > 64) return false;
  skin.id = *id;
  skin.name = *name;
  const std::u16string* description = Find(attributes, u"description");
  skin.description = description ? *description : std::u16string();

  if (!ReadShapeValues(attributes, skin.shape)) return false;
  if (!ReadColorSlots(attributes, skin.constants)) return false;

  KeyInkText keyInk;
  if (!ReadOptionalColor(attributes, u"keyInkFill", keyInk.fill) ||
      !ReadOptionalColor(attributes, u"keyInkOutline", keyInk.outline) ||
      !ReadOptionalColor(attributes, u"keyInkAccent", keyInk.accent)) {
    return false;
  }
  // Needs the slots from ReadColorSlots, since missing label colours are taken from them.
  skin.keyInk = DeriveKeyInkColors(skin.constants, keyInk);

  if (!ReadMaps(attributes, file, shared, skin)) return false;
  const bool hasCoatMap = !skin.coatMap.empty();

  const std::u16string* coatUV = Find(attributes, u"coatUV");
  const std::u16string* cheekUV = Find(attributes, u"cheekUV");
  const std::u16string* bellyMap = Find(attributes, u"bellyMap");
  if (!IsAbsentOrOneOf(coatUV, {u"posed", u"legacy"})) return false;
  const bool posed = Is(coatUV, u"posed");
  // cheekUV is accepted only with a posed coat, so "paired" or "independent" below also implies
  // posed.
  if (cheekUV != nullptr && !(posed && IsAbsentOrOneOf(cheekUV, {u"paired", u"independent"}))) return false;
  if (!IsAbsentOrOneOf(bellyMap, {u"true", u"false"})) return false;
  const bool bellyMapOn = Is(bellyMap, u"true");
  // Posed coordinates and a belly map both need a coat map to act on.
  if ((posed || bellyMapOn) && !hasCoatMap) return false;

  const bool paired = Is(cheekUV, u"paired");
  float cheekBandV = 0;
  if (const std::u16string* band = Find(attributes, u"cheekBandV")) {
    // A cheekBandV without paired cheeks gives no value and so rejects the file, even when the
    // number itself is valid.
    const std::optional<double> value = paired ? ParseSkinNumber(*band, 0.01, 0.99) : std::nullopt;
    if (!value) return false;
    cheekBandV = static_cast<float>(*value);
  }
  // The fourth component of the primary colour carries the band, not alpha. This must follow
  // ReadColorSlots, which would overwrite it, and IsColorSet says nothing about this slot
  // afterwards.
  skin.constants[kSkinPrimary].w = cheekBandV;

  const std::u16string* replacesText = Find(attributes, u"replaces");
  replaces = replacesText ? *replacesText : std::u16string();

  const std::u16string* forearmPoints = Find(attributes, u"forearmPoints");
  if (!IsAbsentOrOneOf(forearmPoints, {u"true", u"false"})) return false;

  const std::u16string* fadeText = Find(attributes, u"hindFootFadeLength");
  const std::u16string* darkText = Find(attributes, u"hindFootDarkLength");
  const bool lengthsGiven = fadeText != nullptr || darkText != nullptr;
  Float4 footRange{};
  if (lengthsGiven) {
    // One length may be given alone: a fade of 60 without a dark length gives the row 60, 42, 0,
    // 0.
    const std::optional<double> fade = fadeText ? ParseSkinNumber(*fadeText, 24, 128) : kDefaultFadeLength;
    const std::optional<double> dark = darkText ? ParseSkinNumber(*darkText, 0, 70) : kDefaultDarkLength;
    if (!fade || !dark) return false;
    footRange = {static_cast<float>(*fade), static_cast<float>(*dark), 0, 0};
  }
  skin.constants[kSkinHindFootRange] = footRange;

  // Tests the attributes and not the slots, because absent hind foot colours have been filled by
  // copying and look set.
  const bool ownHindFoot = lengthsGiven || Find(attributes, u"hindFootBase") || Find(attributes, u"hindFootTip");
  // The leading 1 sets a skin read from a file apart from the classic skin, whose constants are
  // zero.
  skin.constants[kSkinInfo] = {1.0f, Flag(hasCoatMap), Flag(Is(forearmPoints, u"true")), Flag(ownHindFoot)};
  // Tested from the most specific case down, as paired and independent skins are posed too:
  // independent 3, paired 2, posed alone 1, legacy or absent 0.
  const float coatMode = Is(cheekUV, u"independent") ? 3.0f : paired ? 2.0f : posed ? 1.0f : 0.0f;
  skin.constants[kSkinCoatOptions] = {coatMode, Flag(bellyMapOn), Flag(!skin.limbMap.empty()),
                                      Flag(!skin.hindMap.empty())};
  return true;
}

}  // namespace

namespace {

// Folds only A to Z; other characters, accented letters included, must match exactly.
template <class Char>
bool EqualsIgnoringAsciiCaseOf(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  const auto lower = [](Char c) { return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - 'A' + 'a') : c; };
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](Char x, Char y) { return lower(x) == lower(y); });
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) { return EqualsIgnoringAsciiCaseOf(a, b); }
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCaseOf(a, b); }

// A root that cannot be listed gives an empty path, which ResolveMap takes as no shared folder. If
// several names differ only in case, the first one listed is used, and the listing order is not
// specified.
std::filesystem::path SharedMapsFolder(const std::filesystem::path& root) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (EqualsIgnoringAsciiCase(it->path().filename().native(), "_shared") && it->is_directory(error)) {
      return it->path();
    }
  }
  return {};
}

// The skin is filled step by step, so a caller must start each file from a fresh classic skin and
// drop the result on failure.
bool ReadSkinFile(const std::filesystem::path& file, const std::filesystem::path& sharedMaps, Skin& skin,
                  std::u16string& replaces, XmlReader& reader) {
  const std::optional<std::string> document = ReadFileBytes(file, kMaxSkinFileBytes);
  if (!document) return false;
  std::vector<XmlElement> elements;
  if (!reader.ReadElements(*document, 2, elements)) return false;
  if (elements.size() != 1 || elements[0].name != u"skin") return false;
  Attributes attributes;
  // emplace keeps the first value if a name occurs twice.
  for (const XmlAttribute& attribute : elements[0].attributes) attributes.emplace(attribute.name, attribute.value);
  return ReadSkinAttributes(attributes, file, sharedMaps, skin, replaces);
}
