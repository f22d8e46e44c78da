#pragma once
// The pet's persisted preferences ("window.ini" in the data folder) and their crash-safe save.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "pet/base/pet_size.h"
#include "pet/skins/skin_choice.h"

// The skin choice (skin, picked, shape, custom) is the part the skin switch changes.
struct PetPreferences : SkinChoice {
  std::int32_t width = kDefaultPetWidth;  // device-independent pixels, 180..1100
  std::int32_t x = 0;                     // saved window position in screen pixels
  std::int32_t y = 0;
  bool position = false;  // x and y hold a saved position
  bool top = true;        // always on top
  bool office = false;    // low-load mode
  bool keyInk = true;
  bool followKeyboard = true;
  std::filesystem::path filePath;  // "window.ini"; empty disables saving
  friend bool operator==(const PetPreferences&, const PetPreferences&) = default;
};

// The window's left and top edge in screen pixels, written as x and y.
struct WindowOrigin {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Reads "window.ini" from the data folder (or `explicitPath`, made absolute, when not empty);
// without a file in the data folder, imports the older "settings.xml" once. Damaged values take
// their defaults. Without a local data folder the defaults are returned with an empty file path
// (nothing is ever saved). Throws HResultError when the file's status cannot be queried.
PetPreferences LoadPreferences(const std::filesystem::path& explicitPath = {});

// "window.ini" text: the fixed line order, CR LF line ends, no byte-order mark.
std::string FormatPreferences(const PetPreferences& prefs, WindowOrigin origin);

// Writes the file path + ".tmp"; returns that path, or nothing when the path is empty or the
// write fails (a partial temporary file is deleted).
std::optional<std::filesystem::path> WritePreferencesTemp(const PetPreferences& prefs, WindowOrigin origin);

// Replaces "window.ini" with the temporary file; on failure deletes the temporary file.
bool CommitPreferencesTemp(const PetPreferences& prefs, const std::filesystem::path& temp);

// WritePreferencesTemp then CommitPreferencesTemp: the old file stays intact until a complete new
// one replaces it.
bool SavePreferences(const PetPreferences& prefs, WindowOrigin origin);

// What changing one switch does to the running pet beside storing it.
class PreferenceEffects {
 public:
  virtual ~PreferenceEffects() = default;
  virtual void ApplyZOrder() = 0;
  virtual void KeepAwake(double seconds) = 0;
  virtual void ClearKeyInk(bool releaseRendererResources) = 0;
  // Changes the raw keyboard registration; false when the system refuses.
  virtual bool SetKeyboardFollowing(bool on) = 0;
  virtual void ReleaseHeldKeys() = 0;
  virtual WindowOrigin CurrentOrigin() = 0;
};

// Option numbers of the control messages.
constexpr int kPreferenceTop = 2;
constexpr int kPreferenceOffice = 4;
constexpr int kPreferenceKeyInk = 11;
constexpr int kPreferenceFollowKeyboard = 15;

// Changes one switch at the settings program's request and saves; false for an unknown option,
// a refused keyboard registration or a failed save.
bool SetPreference(PetPreferences& prefs, int option, bool on, PreferenceEffects& effects);
