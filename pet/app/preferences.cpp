/*
 * Loads, formats and saves the pet's preferences and applies a single changed switch. Loading
 * starts from the defaults in PetPreferences and overwrites what the file supplies; when the
 * default file is missing, it tries an older settings file instead. Saving formats the whole file,
 * writes it to a temporary file beside the real one and then replaces the real one. These two
 * halves can be called apart, so that a skin switch can act between them. An empty filePath means
 * that nothing can be saved.
 */
#include "pet/app/preferences.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <sys/stat.h>
#include <system_error>

#include "pet/app/preferences_profile.h"
#include "pet/base/hresult.h"
#include "pet/skins/file_bytes.h"
#include "pet/skins/skin.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/xml_document_reader.h"

namespace {

// Larger files are not preference files; reading them would only cost memory.
constexpr std::uintmax_t kMaxPreferenceFileBytes = 1 << 20;
constexpr std::size_t kMaxIdUnits = 65;
constexpr std::size_t kMaxShapeTextUnits = 127;
constexpr std::int32_t kOlderDefaultWidth = 448;

std::int32_t ClampWidth(std::int32_t width) { return std::clamp(width, kMinPetWidth, kMaxPetWidth); }

std::filesystem::path PreferenceFolder() {
  const std::filesystem::path data = LocalDataFolder();
  return data.empty() ? std::filesystem::path() : data / "Purrkey-GPU";
}

enum class FileStatus { kExists, kMissing };

FileStatus QueryStatus(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) == 0) return FileStatus::kExists;
  // Just these two errors mean that no file is there. Others, such as denied access, throw, so an
  // existing file is not mistaken for a missing one and later replaced by defaults.
  if (errno == ENOENT || errno == ENOTDIR) return FileStatus::kMissing;
  ThrowHResult(HResultFromErrno());
}

void ReadPreferenceFile(PetPreferences& prefs) {
  // No result from the read counts as empty text, and the keys below then take their defaults.
  const std::string text = ReadFileBytes(prefs.filePath, kMaxPreferenceFileBytes).value_or(std::string());
  const ProfileText profile(text);

  const std::u16string rawSkin = profile.String("Window", "skin", kMaxIdUnits).value_or(u"classic");
  const bool skinValid = IsValidSkinId(rawSkin);
  // An id that fails the check is replaced by the classic skin; skinValid remembers this for the
  // picked and custom rules below.
  prefs.skin = skinValid ? rawSkin : std::u16string(kClassicSkinId);

  const std::u16string shapeText = profile.String("Shape", "v1", kMaxShapeTextUnits).value_or(u"");
  if (const std::optional<Shape> shape = ParseShapeText(std::u16string_view(shapeText), false)) {
    prefs.shape = *shape;
    // Without a custom key, a shape that differs from the default counts as custom. When the text
    // does not parse, shape and custom keep their defaults.
    prefs.custom = profile.Integer("Shape", "custom", IsDefaultShape(*shape) ? 0 : 1) != 0;
  }

  const std::u16string picked = profile.String("Window", "picked", kMaxIdUnits).value_or(u"");
  // A picked personal skin counts only together with a custom shape and a valid skin id; otherwise
  // picked keeps its default.
  if (prefs.custom && skinValid && IsPersonalSkinId(picked)) prefs.picked = picked;
  if (!skinValid) prefs.custom = false;

  prefs.width = ClampWidth(profile.Integer("Window", "width", kDefaultPetWidth));
  prefs.top = profile.Integer("Window", "top", 1) != 0;
  prefs.office = profile.Integer("Window", "office", 0) != 0;
  prefs.keyInk = profile.Integer("Window", "keyInk", 1) != 0;
  prefs.followKeyboard = profile.Integer("Window", "followKeyboard", 1) != 0;
  prefs.position = profile.Integer("Window", "position", 0) != 0;
  prefs.x = profile.Integer("Window", "x", 0);
  prefs.y = profile.Integer("Window", "y", 0);
}

// An attribute of the older file: decimal, or "true" / "false"; anything else is missing.
std::optional<std::int32_t> OlderInteger(const XmlElement& element, std::u16string_view name) {
  for (const XmlAttribute& attribute : element.attributes) {
    if (attribute.name != name) continue;
    if (attribute.value == u"true") return 1;
    if (attribute.value == u"false") return 0;
    const std::string ascii = QString::fromStdU16String(attribute.value).toStdString();
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
    // The whole value must be consumed: "448" gives 448, while "448px" stops at the p and, like an
    // empty or overflowing value, counts as missing.
    if (ascii.empty() || error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return number;
  }
  return std::nullopt;
}

void ImportOlderFile(PetPreferences& prefs, const std::filesystem::path& dataFolder) {
  const std::optional<std::string> document =
      ReadFileBytes(dataFolder / "Mowsel023" / "settings.xml", kMaxPreferenceFileBytes);
  if (!document) return;
  QtXmlReader reader;
  std::vector<XmlElement> elements;
  // Anything but a readable document whose first element is cat leaves the defaults untouched.
  if (!reader.ReadElements(*document, 1, elements) || elements.empty() || elements[0].name != u"cat") return;
  const XmlElement& cat = elements[0];

  const std::int32_t defaultWidth = OlderInteger(cat, u"defaultWidth").value_or(kOlderDefaultWidth);
  const std::int32_t width = OlderInteger(cat, u"width").value_or(defaultWidth);
  // A width left at the older default becomes the present default. With neither attribute both are
  // 448, so the result is kDefaultPetWidth; a width of 500 alone differs from 448 and is clamped
  // instead.
  prefs.width = width == defaultWidth ? kDefaultPetWidth : ClampWidth(width);
  prefs.top = OlderInteger(cat, u"top").value_or(1) != 0;
  prefs.office = OlderInteger(cat, u"officeMode").value_or(0) != 0;
  const std::optional<std::int32_t> x = OlderInteger(cat, u"x");
  const std::optional<std::int32_t> y = OlderInteger(cat, u"y");
  prefs.x = x.value_or(0);
  prefs.y = y.value_or(0);
  // Both coordinates are needed; one alone does not count as a saved position.
  prefs.position = x.has_value() && y.has_value();
}

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

char Bit(bool on) { return on ? '1' : '0'; }

std::filesystem::path TempPath(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  // Appended, not swapped for the extension: window.ini becomes window.ini.tmp in the same folder.
  temp += ".tmp";
  return temp;
}

}  // namespace

PetPreferences LoadPreferences(const std::filesystem::path& explicitPath) {
  PetPreferences prefs;
  const std::filesystem::path dataFolder = LocalDataFolder();
  if (dataFolder.empty()) return prefs;
  if (explicitPath.empty()) {
    prefs.filePath = PreferenceFolder() / "window.ini";
  } else {
    std::error_code error;
    // Made absolute so that a later change of the working directory cannot redirect the save.
    prefs.filePath = std::filesystem::absolute(explicitPath, error);
    if (error) ThrowHResult(HResultFromErrno(error.value()));
  }

  if (QueryStatus(prefs.filePath) == FileStatus::kExists) {
    ReadPreferenceFile(prefs);
  } else if (explicitPath.empty()) {
    // An explicitly named file that is missing yields plain defaults; the import belongs to the
    // default path.
    ImportOlderFile(prefs, dataFolder);
  }
  return prefs;
}

std::string FormatPreferences(const PetPreferences& prefs, WindowOrigin origin) {
  const std::string skin = Utf8(prefs.skin);
  std::string text;
  const auto line = [&](std::string_view content) {
    text += content;
    text += "\r\n";
  };
  line("[Window]");
  line("skin=" + skin);
  // An empty picked is written as the skin id; ReadPreferenceFile drops it again unless it is a
  // personal id with a custom shape.
  line("picked=" + (prefs.picked.empty() ? skin : Utf8(prefs.picked)));
  line("width=" + std::to_string(prefs.width));
  line(std::string("top=") + Bit(prefs.top));
  line(std::string("office=") + Bit(prefs.office));
  line(std::string("keyInk=") + Bit(prefs.keyInk));
  line(std::string("followKeyboard=") + Bit(prefs.followKeyboard));
  // The origin is written with every save, so the next load finds a saved position even if this
  // run began without one.
  line("position=1");
  line("x=" + std::to_string(origin.x));
  line("y=" + std::to_string(origin.y));
  line("[Shape]");
  line(std::string("custom=") + Bit(prefs.custom));
  line("v1=" + FormatShapeText(prefs.shape));
  return text;
}

std::optional<std::filesystem::path> WritePreferencesTemp(const PetPreferences& prefs, WindowOrigin origin) {
  if (prefs.filePath.empty()) return std::nullopt;
  // A folder that cannot be created makes the write below fail, which is what gets reported.
  std::error_code ignored;
  std::filesystem::create_directories(prefs.filePath.parent_path(), ignored);
  const std::filesystem::path temp = TempPath(prefs.filePath);
  if (Failed(WriteFileDurably(temp, FormatPreferences(prefs, origin)))) return std::nullopt;
  return temp;
}

bool CommitPreferencesTemp(const PetPreferences& prefs, const std::filesystem::path& temp) {
  if (Succeeded(ReplaceFileDurably(temp, prefs.filePath))) return true;
  std::error_code ignored;  // the failed replacement is what gets reported
  std::filesystem::remove(temp, ignored);
  return false;
}

bool SavePreferences(const PetPreferences& prefs, WindowOrigin origin) {
  const std::optional<std::filesystem::path> temp = WritePreferencesTemp(prefs, origin);
  return temp && CommitPreferencesTemp(prefs, *temp);
}

bool SetPreference(PetPreferences& prefs, int option, bool on, PreferenceEffects& effects) {
  switch (option) {
    case kPreferenceTop:
      prefs.top = on;
      effects.ApplyZOrder();
      break;
    case kPreferenceOffice:
      prefs.office = on;
      effects.KeepAwake(0.3);
      break;
    case kPreferenceKeyInk:
      prefs.keyInk = on;
      effects.ClearKeyInk(!on);
      effects.KeepAwake(0.3);
      break;
    case kPreferenceFollowKeyboard:
      // This effect can fail, so it runs before the preference changes; a refusal leaves prefs and
      // the file as they were.
      if (!effects.SetKeyboardFollowing(on)) return false;
      prefs.followKeyboard = on;
      if (!on) {
        effects.ReleaseHeldKeys();
        effects.KeepAwake(0.6);
      }
      break;
    default:
      return false;
  }
  // False from here means that the save failed although prefs has already changed; the earlier
  // returns of false come before any change to prefs.
  return SavePreferences(prefs, effects.CurrentOrigin());
}
