/*
 * Checks how the pet's settings are loaded, imported, saved and switched, using real files in a
 * temporary data folder. LoadPreferences reads window.ini or, when that is absent, the older
 * settings.xml, and keeps the path in its result; SavePreferences later writes to that path by way
 * of a .tmp file. SetPreference builds on both: it changes one switch, applies it through
 * PreferenceEffects and saves. The data folder is chosen by environment variables, which belong to
 * the whole process, so whatever a test changes has to be put back.
 */
#include "pet/app/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "pet/base/hresult.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as stored, so line endings can be compared. A missing file reads as an
// empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary that closes at the end of its statement, so the text is in the file
// before the caller goes on to load it.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A private data folder ($XDG_DATA_HOME) for each test.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = MakeTempFolder("preferences");
    // Copied at once, since the pointer from getenv may no longer be valid after the setenv below.
    if (const char* old = getenv("XDG_DATA_HOME")) savedXdg_ = old;
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }
  void TearDown() override {
    if (savedXdg_) setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1); else unsetenv("XDG_DATA_HOME");
    // remove_all needs write and search permission on the folder to empty it, so the owner's
    // rights are added back first.
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(data_);
  }

  fs::path IniFile() const { return data_ / "Purrkey-GPU" / "window.ini"; }
  fs::path OlderFile() const { return data_ / "Mowsel023" / "settings.xml"; }

  // Each call replaces the whole file, so the cases of a table do not affect one another.
  PetPreferences LoadIni(const std::string& text) {
    WriteText(IniFile(), text);
    return LoadPreferences();
  }

  fs::path data_;
  // Empty when the variable was not set at all. TearDown then unsets it, which is not the same as
  // setting it to an empty text.
  std::optional<std::string> savedXdg_;
};

// A picked value that is accepted: the prefix and a lower-case GUID. Capitals or one extra
// character make the loader drop it.
const std::string kUserId = "user:0123abcd-4567-89ef-0123-456789abcdef";

// Differs from the default in one known place. The index must lie within the shape.
Shape ShapeWith(int index, std::int32_t value) {
  Shape shape = DefaultShape();
  shape[index] = value;
  return shape;
}

TEST_F(PreferencesTest, NoFilesGiveDefaultsAndTheDataFolderPath) {
  const PetPreferences prefs = LoadPreferences();
  PetPreferences expected;
  // The path is filled in although the file does not exist yet, because a later save goes there.
  expected.filePath = IniFile();
  EXPECT_EQ(prefs, expected);
  EXPECT_EQ(prefs.width, 336);
  EXPECT_TRUE(prefs.top && prefs.keyInk && prefs.followKeyboard);
  EXPECT_FALSE(prefs.office || prefs.position || prefs.custom);
  EXPECT_EQ(prefs.skin, u"classic");
}

TEST_F(PreferencesTest, WithoutADataFolderNothingIsReadOrWritten) {
  // Both variables have to go, since HOME is the usual fallback when XDG_DATA_HOME is not set.
  unsetenv("XDG_DATA_HOME");
  const char* home = getenv("HOME");
  const std::string savedHome = home ? home : "";
  unsetenv("HOME");
  const PetPreferences prefs = LoadPreferences();
  if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
  // No path was filled in either, so the save has nowhere to write and reports false.
  EXPECT_EQ(prefs, PetPreferences());
  EXPECT_FALSE(SavePreferences(prefs, {}));
}

TEST_F(PreferencesTest, ReadsWindowValuesWithDefaultsAndLimits) {
  struct Case {
    std::string text;
    std::int32_t width, x, y;
    bool position, top, office, keyInk, follow;
  };
  // Widths are limited to 180 and 1100, and a nonzero number such as office=7 counts as on. Text
  // that is not a whole 32-bit number leaves the default instead of 0, so top=yes stays on and
  // x=12px is not read as 12. The case with a NUL needs an explicit length, or the string would
  // end there, and its literal is split so that the zeros after the NUL do not join its escape.
  // Its width stays 336; reading just the 6 would have given 180.
  const Case cases[] = {
      {"[Window]\r\nwidth=50\r\n", 180, 0, 0, false, true, false, true, true},
      {"[Window]\r\nwidth=5000\r\n", 1100, 0, 0, false, true, false, true, true},
      {"[Window]\r\nwidth=504\r\ntop=0\r\noffice=7\r\nkeyInk=0\r\nfollowKeyboard=0\r\nposition=1\r\nx=-1200\r\ny=40\r\n",
       504, -1200, 40, true, false, true, false, false},
      {"[window]\nWIDTH = 400 \nTop=\"0\"\n", 400, 0, 0, false, false, false, true, true},
      {"[Window]\nwidth=400\nwidth=500\n", 400, 0, 0, false, true, false, true, true},  // first one wins
      {"width=500\n[Other]\nwidth=600\n[Window]\n", 336, 0, 0, false, true, false, true, true},
      {"[Window]\nwidth=abc\ntop=yes\nx=12px\ny=99999999999\noffice=\n", 336, 0, 0, false, true, false, true, true},
      {"[Window\nwidth=500\n", 336, 0, 0, false, true, false, true, true},
      {"\xEF\xBB\xBF[Window]\r\nwidth=600\r\n", 600, 0, 0, false, true, false, true, true},
      {std::string("[Window]\nwidth=6\0" "00\n\xff\xfe garbage\n=\n[\n", 32), 336, 0, 0, false, true, false, true, true},
      {"", 336, 0, 0, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    const PetPreferences prefs = LoadIni(c.text);
    EXPECT_EQ(prefs.width, c.width) << c.text;
    EXPECT_EQ(prefs.x, c.x) << c.text;
    EXPECT_EQ(prefs.y, c.y) << c.text;
    EXPECT_EQ(prefs.position, c.position) << c.text;
    EXPECT_EQ(prefs.top, c.top) << c.text;
    EXPECT_EQ(prefs.office, c.office) << c.text;
    EXPECT_EQ(prefs.keyInk, c.keyInk) << c.text;
    EXPECT_EQ(prefs.followKeyboard, c.follow) << c.text;
  }
}

TEST_F(PreferencesTest, ReadsSkinPickedShapeAndCustom) {
  const std::string shape = FormatShapeText(ShapeWith(0, 1200));
  // Seventeen values where the full text has 22. The missing five must take their defaults, which
  // leaves the same shape as changing only the first value.
  const std::string shape17 = "1200,1000,1000,1000,1000,1000,351,1000,500,1000,1000,1000,1000,1000,1000,1000,1000";
  const std::string defaultShape = FormatShapeText(DefaultShape());
  struct Case {
    std::string text;
    std::u16string skin, picked;
    Shape shape;
    bool custom;
  };
  // Some texts are built by cutting: substr(4) removes the leading 1200 so that 1005 can replace
  // it, and dropping the last character of the default text turns its final switch from 0 into
  // 500. A bad value or a trailing comma rejects the whole shape, and custom=1 is then ignored as
  // well, because only the default shape is left.
  const Case cases[] = {
      {"[Window]\nskin=ragdoll\n[Shape]\ncustom=0\nv1=" + shape + "\n", u"ragdoll", u"", ShapeWith(0, 1200), false},
      // without custom, it is on exactly when the shape differs from the default
      {"[Window]\nskin=ragdoll\n[Shape]\nv1=" + shape + "\n", u"ragdoll", u"", ShapeWith(0, 1200), true},
      {"[Window]\nskin=ragdoll\n[Shape]\nv1=" + defaultShape + "\n", u"ragdoll", u"", DefaultShape(), false},
      {"[Shape]\nv1=" + shape17 + "\n", u"classic", u"", ShapeWith(0, 1200), true},
      // lenient: off-step continuous values pass, off-step switches do not
      {"[Shape]\nv1=1005" + shape.substr(4) + "\n", u"classic", u"", ShapeWith(0, 1005), true},
      {"[Shape]\ncustom=1\nv1=" + defaultShape.substr(0, defaultShape.size() - 1) + "500\n", u"classic", u"",
       DefaultShape(), false},
      {"[Shape]\ncustom=1\nv1=" + shape + ",\n", u"classic", u"", DefaultShape(), false},
      // upper-case skin: classic, and the custom flag is cleared
      {"[Window]\nskin=Classic\n[Shape]\ncustom=1\nv1=" + shape + "\n", u"classic", u"", ShapeWith(0, 1200), false},
      {"[Window]\nskin=" + std::string(65, 'a') + "\n", u"classic", u"", DefaultShape(), false},
      {"[Window]\nskin=" + std::string(64, 'a') + "\n", std::u16string(64, u'a'), u"", DefaultShape(), false},
      {"[Window]\nskin=\n", u"classic", u"", DefaultShape(), false},
      {"[Window]\nskin=british-blue\npicked=" + kUserId + "\n[Shape]\ncustom=1\nv1=" + shape + "\n",
       u"british-blue", std::u16string(kUserId.begin(), kUserId.end()), ShapeWith(0, 1200), true},
      {"[Window]\nskin=british-blue\npicked=" + kUserId + "\n[Shape]\ncustom=0\nv1=" + shape + "\n",
       u"british-blue", u"", ShapeWith(0, 1200), false},
      {"[Window]\nskin=british-blue\npicked=user:0123ABCD-4567-89ef-0123-456789abcdef\n[Shape]\ncustom=1\nv1=" +
           shape + "\n",
       u"british-blue", u"", ShapeWith(0, 1200), true},
      {"[Window]\nskin=British\npicked=" + kUserId + "\n[Shape]\ncustom=1\nv1=" + shape + "\n", u"classic", u"",
       ShapeWith(0, 1200), false},
      {"[Window]\npicked=" + kUserId + "x\n[Shape]\ncustom=1\nv1=" + shape + "\n", u"classic", u"",
       ShapeWith(0, 1200), true},
  };
  // The picked id survives only together with a valid skin and custom on; with custom=0 it is
  // dropped. A bad skin clears both the id and the flag, while a bad id on its own leaves the flag
  // as it was.
  for (const Case& c : cases) {
    const PetPreferences prefs = LoadIni(c.text);
    EXPECT_EQ(prefs.skin, c.skin) << c.text;
    EXPECT_EQ(prefs.picked, c.picked) << c.text;
    EXPECT_EQ(prefs.shape, c.shape) << c.text;
    EXPECT_EQ(prefs.custom, c.custom) << c.text;
  }
}

TEST_F(PreferencesTest, ImportsTheOlderFileOnlyWithoutWindowIni) {
  struct Case {
    std::string xml;
    std::int32_t width, x, y;
    bool position, top, office;
  };
  // A width equal to the file's own default is not taken as a choice and becomes 336, and 448
  // counts as that default when defaultWidth is absent. The position needs both coordinates: x="5"
  // alone is read but leaves position off. A document with a DOCTYPE is refused as a whole,
  // although its cat element would be readable.
  const Case cases[] = {
      {"<cat defaultWidth=\"448\" width=\"448\"/>", 336, 0, 0, false, true, false},
      {"<cat width=\"448\"/>", 336, 0, 0, false, true, false},
      {"<cat defaultWidth=\"448\" width=\"500\"/>", 500, 0, 0, false, true, false},
      {"<cat width=\"9000\" top=\"false\" officeMode=\"true\" x=\"-30\" y=\"20\"/>", 1100, -30, 20, true, false, true},
      {"<cat width=\"100\" top=\"0\" officeMode=\"2\" x=\"5\"/>", 180, 5, 0, false, false, true},
      {"<cat width=\"wide\" top=\"TRUE\" y=\"1.5\"/>", 336, 0, 0, false, true, false},
      {"<?xml version=\"1.0\"?><!-- old --><cat width=\"500\"><child/></cat>", 500, 0, 0, false, true, false},
      {"<cat width=\"500\"><unclosed>", 500, 0, 0, false, true, false},  // only the first element is needed
      {"<dog width=\"500\"/>", 336, 0, 0, false, true, false},
      {"<!DOCTYPE cat [<!ENTITY a \"aaaa\">]><cat width=\"500\"/>", 336, 0, 0, false, true, false},
      {"\xff\xfe\x00garbage", 336, 0, 0, false, true, false},
  };
  for (const Case& c : cases) {
    // Loading must not create window.ini, or the import would stop after the first case.
    WriteText(OlderFile(), c.xml);
    const PetPreferences prefs = LoadPreferences();
    EXPECT_EQ(prefs.width, c.width) << c.xml;
    EXPECT_EQ(prefs.x, c.x) << c.xml;
    EXPECT_EQ(prefs.y, c.y) << c.xml;
    EXPECT_EQ(prefs.position, c.position) << c.xml;
    EXPECT_EQ(prefs.top, c.top) << c.xml;
    EXPECT_EQ(prefs.office, c.office) << c.xml;
    EXPECT_TRUE(prefs.keyInk && prefs.followKeyboard) << c.xml;
  }
  WriteText(IniFile(), "[Window]\r\n");
  EXPECT_EQ(LoadPreferences().width, 336);  // window.ini exists: the older file is ignored
  EXPECT_EQ(ReadText(OlderFile()), cases[std::size(cases) - 1].xml);  // and left as it was
}

TEST_F(PreferencesTest, ExplicitPathIsMadeAbsoluteAndNeverImports) {
  WriteText(OlderFile(), "<cat width=\"500\"/>");
  const fs::path saved = fs::current_path();
  // The relative path is resolved against the current folder, so that is moved for the load and
  // moved back before TearDown deletes it.
  fs::current_path(data_);
  const PetPreferences prefs = LoadPreferences("verify/window.ini");
  fs::current_path(saved);
  EXPECT_EQ(prefs.filePath, data_ / "verify" / "window.ini");
  // The older file says 500, so 336 shows that it was not consulted.
  EXPECT_EQ(prefs.width, 336);
}

TEST_F(PreferencesTest, AStatusQueryFailureIsRaised) {
  // Common Linux file systems allow 255 bytes in a name, so the query fails instead of answering
  // that the file is absent. A missing file means defaults, but this failure must reach the caller
  // with its error code.
  const fs::path unqueryable = data_ / std::string(300, 'n') / "window.ini";  // name too long
  try {
    LoadPreferences(unqueryable);
    ADD_FAILURE() << "no error raised";
  } catch (const HResultError& error) {
    EXPECT_EQ(error.code(), HResultFromErrno(ENAMETOOLONG));
  }
}

TEST_F(PreferencesTest, WritesEveryKeyInItsOrderWithCrLf) {
  PetPreferences prefs = LoadPreferences();
  prefs.skin = u"british-blue";
  prefs.width = 504;
  prefs.top = false;
  prefs.office = true;
  prefs.keyInk = false;
  prefs.custom = true;
  prefs.shape = ShapeWith(6, 300);
  ASSERT_TRUE(SavePreferences(prefs, {-1280, 700}));
  // picked was empty in memory and is written as the skin's name. The position comes from the
  // origin passed to the save, and position=1 is written although prefs.position was never set.
  EXPECT_EQ(ReadText(IniFile()),
            "[Window]\r\nskin=british-blue\r\npicked=british-blue\r\nwidth=504\r\ntop=0\r\noffice=1\r\nkeyInk=0\r\n"
            "followKeyboard=1\r\nposition=1\r\nx=-1280\r\ny=700\r\n[Shape]\r\ncustom=1\r\n"
            "v1=1000,1000,1000,1000,1000,1000,300,1000,500,1000,1000,1000,1000,1000,1000,1000,1000,0,0,0,0,0\r\n");

  prefs.picked = std::u16string(kUserId.begin(), kUserId.end());
  ASSERT_TRUE(SavePreferences(prefs, {0, 0}));
  // Reading back checks that the writer's output passes the reader's own rules for the id and the
  // shape.
  const PetPreferences reread = LoadPreferences();
  EXPECT_EQ(reread.picked, prefs.picked);
  EXPECT_EQ(reread.shape, prefs.shape);
  EXPECT_TRUE(reread.position);
  EXPECT_FALSE(fs::exists(IniFile().string() + ".tmp"));
}

TEST_F(PreferencesTest, AStaleTemporaryFileIsOverwritten) {
  const PetPreferences prefs = LoadPreferences();
  // Longer than the settings text, so a write that did not truncate the file would leave x's after
  // the end and fail the comparison.
  WriteText(IniFile().string() + ".tmp", std::string(10000, 'x'));
  ASSERT_TRUE(SavePreferences(prefs, {1, 2}));
  EXPECT_EQ(ReadText(IniFile()), FormatPreferences(prefs, {1, 2}));
}

TEST_F(PreferencesTest, AReadOnlyFileIsKeptAndTheSaveFails) {
  PetPreferences prefs = LoadPreferences();
  ASSERT_TRUE(SavePreferences(prefs, {}));
  const std::string before = ReadText(IniFile());
  // The folder stays writable, and POSIX lets a rename replace a read-only file. The save
  // therefore has to respect the permission of the file itself.
  fs::permissions(IniFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  prefs.width = 900;
  EXPECT_FALSE(SavePreferences(prefs, {}));
  EXPECT_EQ(ReadText(IniFile()), before);
  EXPECT_FALSE(fs::exists(IniFile().string() + ".tmp"));
}

TEST_F(PreferencesTest, AnUnwritableFolderFailsTheSave) {
  PetPreferences prefs = LoadPreferences();
  // A plain file in the folder's place blocks both creating the folder and opening a file in it,
  // and does so for root too, which a permission change would not.
  WriteText(data_ / "Purrkey-GPU", "a file where the folder should be");
  EXPECT_FALSE(WritePreferencesTemp(prefs, {}));
  EXPECT_FALSE(SavePreferences(prefs, {}));
}

TEST_F(PreferencesTest, AProcessKilledWhileSavingLeavesACompleteFile) {
  PetPreferences small = LoadPreferences();
  PetPreferences large = small;
  large.skin = std::u16string(64, u'z');
  ASSERT_TRUE(SavePreferences(small, {}));
  // The skins differ in length, so a cut-off or mixed file matches neither text.
  const std::string texts[] = {FormatPreferences(small, {}), FormatPreferences(large, {})};
  // The delays let the kill fall at different points of a save. A .tmp file left by one round is
  // overwritten in the next.
  for (int delayMs : {1, 3, 7, 15}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child stays in this loop until it is killed, so it never runs the rest of the test or
      // its TearDown.
      for (int i = 0;; ++i) SavePreferences(i % 2 ? small : large, {});
    }
    usleep(delayMs * 1000);
    kill(child, SIGKILL);
    // Once the child has been reaped it can no longer write, so the read below sees a settled
    // file.
    waitpid(child, nullptr, 0);
    const std::string text = ReadText(IniFile());
    EXPECT_TRUE(text == texts[0] || text == texts[1]) << "after " << delayMs << " ms: " << text;
  }
}

// Puts the calls into one text in the order they come, so a single comparison checks both which
// effects ran and their order. CurrentOrigin is not logged; its fixed answer shows up in the saved
// file instead.
class RecordingEffects : public PreferenceEffects {
 public:
  void ApplyZOrder() override { log += "zorder;"; }
  // to_string gives six decimals, so 0.3 becomes 0.300000 and the first three characters are kept.
  void KeepAwake(double seconds) override { log += "awake " + std::to_string(seconds).substr(0, 3) + ";"; }
  void ClearKeyInk(bool release) override { log += release ? "clear+release;" : "clear;"; }
  bool SetKeyboardFollowing(bool on) override {
    log += on ? "follow on;" : "follow off;";
    return allowFollowing;
  }
  void ReleaseHeldKeys() override { log += "release keys;"; }
  WindowOrigin CurrentOrigin() override { return {-5, 6}; }
  std::string log;
  // Set to false to play a keyboard hook that refuses the change.
  bool allowFollowing = true;
};

TEST_F(PreferencesTest, SetPreferenceChangesOneSwitchAppliesItAndSaves) {
  struct Case {
    int option;
    bool on;
    bool allowFollowing;
    bool result;
    std::string log;
    bool PetPreferences::*field;
    bool expected;
  };
  // Keyboard following is asked for before anything is changed: when refused, the field stays on,
  // held keys are not released and nothing is saved. Held keys are released only when following
  // goes off. Option 3 is not known, so it causes no effect and returns false.
  const Case cases[] = {
      {2, false, true, true, "zorder;", &PetPreferences::top, false},
      {4, true, true, true, "awake 0.3;", &PetPreferences::office, true},
      {11, false, true, true, "clear+release;awake 0.3;", &PetPreferences::keyInk, false},
      {11, true, true, true, "clear;awake 0.3;", &PetPreferences::keyInk, true},
      {15, false, true, true, "follow off;release keys;awake 0.6;", &PetPreferences::followKeyboard, false},
      {15, true, true, true, "follow on;", &PetPreferences::followKeyboard, true},
      {15, false, false, false, "follow off;", &PetPreferences::followKeyboard, true},  // refused: unchanged
      {3, false, true, false, "", &PetPreferences::top, true},
  };
  for (const Case& c : cases) {
    // With the file gone the load starts from defaults, and finding a file afterwards proves that
    // this very call saved it.
    fs::remove(IniFile());
    PetPreferences prefs = LoadPreferences();
    RecordingEffects effects;
    effects.allowFollowing = c.allowFollowing;
    EXPECT_EQ(SetPreference(prefs, c.option, c.on, effects), c.result) << c.option;
    EXPECT_EQ(effects.log, c.log) << c.option;
    EXPECT_EQ(prefs.*c.field, c.expected) << c.option;
    EXPECT_EQ(fs::exists(IniFile()), c.result) << c.option;
    if (c.result) {
      EXPECT_EQ(ReadText(IniFile()), FormatPreferences(prefs, {-5, 6}));
    }
  }
}

TEST_F(PreferencesTest, SetPreferenceReportsAFailedSave) {
  PetPreferences prefs = LoadPreferences();
  // Without a path only the save can fail; the switch itself still goes through.
  prefs.filePath.clear();
  RecordingEffects effects;
  EXPECT_FALSE(SetPreference(prefs, 4, true, effects));
  // False therefore does not always mean that the setting is unchanged: a refused change leaves
  // the field alone, a failed save does not.
  EXPECT_TRUE(prefs.office);  // kept in memory
}

}  // namespace
