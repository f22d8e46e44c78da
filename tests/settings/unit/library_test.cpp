// The personal skin library: the exact file it writes, the files it refuses (and leaves alone),
// the lock and the unchanged-file check, and saves that survive being killed at any moment.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "settings/library/settings_error.h"
#include "settings/library/skin_collection.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so comparisons are exact. A file that can't be
// opened reads as an empty string instead of failing here.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the file held. The temporary stream is destroyed at the end of the statement,
// which flushes and closes it, so the next line can already load the file.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Turns a refusal into text that can be compared. Only SettingsError is caught: another exception
// type escapes and fails the test, and an action that succeeds yields "(no error)", which matches
// none of the expected messages.
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const SettingsError& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

// Sorted because directory iteration has no defined order. Comparing the whole listing also
// exposes a leftover lock or temporary file without having to know its name.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A valid shape that differs from the default. Slots follow the key order of kFullShapeText: 0 is
// HEAD_SIZE (1200) and 6 is CAT_HEAD_EYE_SPACING (333). Changing slots here means changing that
// text too.
Shape EditedShape() {
  Shape shape = DefaultShape();
  shape[0] = 1200;
  shape[6] = 333;
  shape[17] = 1000;
  return shape;
}

// Passed to Add, Rename and SuggestedName as names already taken. "Tabby" is the one with letter
// case, which lets a test clash with it as "tabby".
const QStringList kBuiltInNames = {QStringLiteral("经典灰猫"), QStringLiteral("英国短毛猫"), QStringLiteral("Tabby")};

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and no library file in it.
class LibraryTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }
  fs::path File() const { return folder_ / "SkinLibrary.json"; }

  fs::path folder_ = MakeTempFolder("purrkey-library");
};

// EditedShape() as the library writes it inside an override: 22 entries in slot order, six spaces
// deep, with no comma after the last. The text must keep this order because it is compared byte
// for byte.
constexpr char kFullShapeText[] =
    "      \"HEAD_SIZE\": 1200,\n      \"CAT_HEAD_FACE_FULLNESS\": 1000,\n      \"BODY_FULLNESS\": 1000,\n"
    "      \"BODY_LENGTH\": 1000,\n      \"CAT_HEAD_EYE_SIZE\": 1000,\n      \"CAT_HEAD_PUPIL_SIZE\": 1000,\n"
    "      \"CAT_HEAD_EYE_SPACING\": 333,\n      \"CAT_HEAD_EAR_SIZE\": 1000,\n      \"CAT_HEAD_EAR_SHARPNESS\": 500,\n"
    "      \"CAT_HEAD_EAR_SPACING\": 1000,\n      \"CAT_HEAD_NOSE_SIZE\": 1000,\n      \"CAT_HEAD_NOSE_HEIGHT\": 1000,\n"
    "      \"CAT_HEAD_MOUTH_WIDTH\": 1000,\n      \"CAT_HEAD_MOUTH_LENGTH\": 1000,\n      \"PAW_SIZE\": 1000,\n"
    "      \"TAIL_LENGTH\": 1000,\n      \"TAIL_THICKNESS\": 1000,\n      \"CAT_HEAD_LONG_HAIR\": 1000,\n"
    "      \"CAT_HEAD_EYE_STYLE\": 0,\n      \"CAT_HEAD_PUPIL_STYLE\": 0,\n      \"CAT_HEAD_LASH_STYLE\": 0,\n"
    "      \"CAT_HEAD_MOUTH_STYLE\": 0\n";

// The shape lines one level deeper, as inside an item.
std::string Indented(const std::string& lines) {
  std::string out;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) out += "  " + line + "\n";
  return out;
}

TEST_F(LibraryTest, WritesTheExpectedTextAndReadsItBack) {
  SkinCollection library(folder_);
  library.SetShape("british", EditedShape());
  // The spaces around the name are there to be trimmed: the expected text below has the bare name.
  // Add creates the id, so that text has to splice in the returned value.
  const QString id = library.Add(QStringLiteral(" 我的猫 "), "british", EditedShape(), kBuiltInNames);
  library.Save();

  // The same shape appears twice, once as the override of "british" and once in the item, where
  // Indented() adds two spaces per line for the extra level.
  const std::string expected = "{\n  \"version\": 1,\n  \"overrides\": {\n    \"british\": {\n" +
                               std::string(kFullShapeText) + "    }\n  },\n  \"items\": [\n    {\n" +
                               "      \"id\": \"" + id.toStdString() + "\",\n" +
                               "      \"name\": \"我的猫\",\n      \"baseID\": \"british\",\n" +
                               "      \"shape\": {\n" + Indented(kFullShapeText) + "      }\n    }\n  ]\n}\n";
  EXPECT_EQ(ReadText(File()), expected);
  EXPECT_TRUE(IsPersonalSkinId(id)) << id.toStdString();

  const SkinCollection reread(folder_);
  EXPECT_EQ(reread.items(), library.items());
  // Encoding the reloaded library must give the same bytes again, so loading and saving a file
  // without edits doesn't alter it.
  EXPECT_EQ(reread.Encode().toStdString(), expected);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json"});  // no lock, no temporary file
}

TEST_F(LibraryTest, EmptyLibraryIsWrittenWithEmptyContainers) {
  // This subfolder doesn't exist yet. Loading from it must give an empty library instead of an
  // error, and Save must create the folder.
  SkinCollection library(folder_ / "not-yet");
  library.Save();
  EXPECT_EQ(ReadText(folder_ / "not-yet" / "SkinLibrary.json"),
            "{\n  \"version\": 1,\n  \"overrides\": {},\n  \"items\": []\n}\n");
}

// The name and shape are inserted as raw JSON, so callers supply the quotes themselves: "\"a\""
// gives a text, while "5" or "null" gives a value of another type. The id is quoted here.
std::string Item(const std::string& id, const std::string& name, const std::string& shape = "{}") {
  return R"({"id": ")" + id + R"(", "name": )" + name + R"(, "baseID": "british", "shape": )" + shape + "}";
}

// Takes the inside of the items array, with several items joined by commas, but the whole
// overrides object. Called with an empty first argument, it gives a valid library without items.
std::string Root(const std::string& items, const std::string& overrides = "{}") {
  return R"({"version": 1, "overrides": )" + overrides + R"(, "items": [)" + items + "]}";
}

const std::string kId = "user:1b4e28ba-2fa1-11d2-883f-0016d3cca427";
// A second valid id, needed where two items must differ in id so that the refusal can only come
// from their names. Both faults share one message, so equal ids would hide which check fired.
const std::string kOtherId = "user:6fa459ea-ee8a-3ca4-894e-db77e160355e";

TEST_F(LibraryTest, RefusesMalformedFilesWithTheirMessagesAndLeavesThemAlone) {
  const QString malformed = QStringLiteral("皮肤库文件不完整或格式无效，已保留原文件。");
  const QString invalidItem = QStringLiteral("个人皮肤标识或名称无效或重复。");
  // Structural faults share the general message, while a bad version number, base id, shape value,
  // name or item id has its own. Most cases break one rule in an otherwise valid file, so the
  // message shows which check refused it. The repeated root key still makes three properties, so a
  // check that merely counts them would let it past.
  const struct {
    const char* what;
    std::string text;
    QString message;
  } cases[] = {
      {"not JSON", "{\"version\": 1,", malformed},
      {"a comment", "// mine\n" + Root(""), malformed},
      {"a trailing comma", R"({"version": 1, "overrides": {}, "items": [],})", malformed},
      {"not an object", "[]", malformed},
      {"version 2", R"({"version": 2, "overrides": {}, "items": []})", QStringLiteral("不支持此版本的皮肤库。已保留原文件。")},
      {"version as text", R"({"version": "1", "overrides": {}, "items": []})", malformed},
      {"version as a fraction", R"({"version": 1.0, "overrides": {}, "items": []})", malformed},
      {"no items", R"({"version": 1, "overrides": {}})", malformed},
      {"a fourth property", R"({"version": 1, "overrides": {}, "items": [], "extra": 0})", malformed},
      {"a repeated root key", R"({"version": 1, "overrides": {}, "overrides": {}})", malformed},
      {"items not an array", R"({"version": 1, "overrides": {}, "items": {}})", malformed},
      {"an item with a fifth property", Root(R"({"id": ")" + kId + R"(", "name": "a", "baseID": "british", "shape": {}, "x": 1})"), malformed},
      {"an item with three properties", Root(R"({"id": ")" + kId + R"(", "name": "a", "baseID": "british"})"), malformed},
      {"a name that is a number", Root(Item(kId, "5")), malformed},
      {"a shape that is an array", Root(Item(kId, "\"a\"", "[]")), malformed},
      {"an unknown shape key", Root(Item(kId, "\"a\"", R"({"HEAD_SIZES": 1000})")), malformed},
      {"a repeated shape key", Root(Item(kId, "\"a\"", R"({"HEAD_SIZE": 1000, "HEAD_SIZE": 1010})")), malformed},
      {"a fractional shape value", Root(Item(kId, "\"a\"", R"({"HEAD_SIZE": 1000.5})")), malformed},
      {"a repeated override", Root("", R"({"british": {}, "british": {}})"), malformed},
      {"an override of a bad base id", Root("", R"({"British": {}})"), QStringLiteral("需要有效的原始皮肤标识。")},
      {"a bad item base id", Root(R"({"id": ")" + kId + R"(", "name": "a", "baseID": "", "shape": {}})"), QStringLiteral("需要有效的原始皮肤标识。")},
      {"a value off its step", Root(Item(kId, "\"a\"", R"({"HEAD_SIZE": 1005})")), QStringLiteral("造型参数「头部大小」超出范围或不符合步长。")},
      {"a value off its range", Root("", R"({"british": {"CAT_HEAD_EYE_SPACING": 401}})"), QStringLiteral("造型参数「眼距」超出范围或不符合步长。")},
      {"a null name", Root(Item(kId, "null")), QStringLiteral("请输入皮肤名称。")},
      {"a name with a line break", Root(Item(kId, "\"a\\nb\"")), QStringLiteral("皮肤名称不能包含换行或控制字符。")},
      {"an upper-case id", Root(Item("user:1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "\"a\"")), invalidItem},
      {"an id without hyphens", Root(Item("user:1b4e28ba2fa111d2883f0016d3cca427", "\"a\"")), invalidItem},
      {"an id in braces", Root(Item("user:{1b4e28ba-2fa1-11d2-883f-0016d3cca427}", "\"a\"")), invalidItem},
      {"an id without prefix", Root(Item("1b4e28ba-2fa1-11d2-883f-0016d3cca427", "\"a\"")), invalidItem},
      {"names differing in case", Root(Item(kId, "\"Tom\"") + "," + Item(kOtherId, "\"tOM\"")), invalidItem},
      {"a repeated id", Root(Item(kId, "\"a\"") + "," + Item(kId, "\"b\"")), invalidItem},
  };
  for (const auto& c : cases) {
    WriteText(File(), c.text);
    // Taken after the write and before the load, so a load that rewrote the file with identical
    // bytes would still show up as a changed time.
    const auto before = fs::last_write_time(File());
    // The constructor itself loads and checks the file, so a refusal leaves no half-filled
    // collection behind. Both sides are converted to UTF-8 so that a failure prints readable text.
    EXPECT_EQ(MessageOf([&] { SkinCollection library(folder_); }).toStdString(), c.message.toStdString()) << c.what;
    EXPECT_EQ(ReadText(File()), c.text) << c.what;
    EXPECT_EQ(fs::last_write_time(File()), before) << c.what;
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json"}) << c.what;
  }
}

TEST_F(LibraryTest, AcceptsAByteOrderMarkNullTextsAndPartialShapes) {
  // The three leading bytes are the UTF-8 byte order mark, which must be skipped before parsing.
  // The item and the override each store a single shape value, which is valid: a stored shape may
  // leave out keys.
  WriteText(File(), "\xEF\xBB\xBF" + Root(Item(kId, "\" 小灰 \"", R"({"HEAD_SIZE": 1100})"),
                                           R"({"classic": {"TAIL_LENGTH": 800}})"));
  const SkinCollection library(folder_);
  ASSERT_EQ(library.items().size(), 1);
  EXPECT_EQ(library.items()[0], (SkinItem{QString::fromStdString(kId), QStringLiteral("小灰"), "british"}));

  Shape base = DefaultShape();
  base[1] = 900;
  Shape expected = base;
  expected[0] = 1100;
  // Resolve lays the stored values over the given base. The item stores only HEAD_SIZE, so slot 0
  // becomes 1100, while the 900 in slot 1 comes through from the base.
  EXPECT_EQ(library.Resolve(QString::fromStdString(kId), base), expected);
  Shape classic = DefaultShape();
  classic[15] = 800;
  EXPECT_EQ(library.Resolve("classic", DefaultShape()), classic);
  // "british" has no override here, so its base comes back unchanged. The personal skin built on
  // it must not affect it.
  EXPECT_EQ(library.Resolve("british", base), base);
}

TEST_F(LibraryTest, ChecksShapesAndIdsOfEdits) {
  SkinCollection library(folder_);
  Shape offStep = DefaultShape();
  // 1005 is off the step for this slot, while 1200 in EditedShape() is accepted. An edit is
  // refused with the same message as a file holding that value.
  offStep[0] = 1005;
  EXPECT_EQ(MessageOf([&] { library.SetShape("british", offStep); }), QStringLiteral("造型参数「头部大小」超出范围或不符合步长。"));
  // One value short of the 22 slots. SetShape also accepts a plain vector, so the count has to be
  // checked when it runs.
  const std::vector<std::int32_t> tooFew(21, 1000);
  EXPECT_EQ(MessageOf([&] { library.SetShape("british", tooFew); }), QStringLiteral("造型参数数量不正确。"));
  EXPECT_EQ(MessageOf([&] { library.SetShape("Bad id", DefaultShape()); }), QStringLiteral("需要有效的原始皮肤标识。"));
  // The id is well formed but belongs to no item in this empty library. It is refused as an
  // unknown personal skin, not as a bad base id, and must not be stored as an override.
  EXPECT_EQ(MessageOf([&] { library.SetShape(QString::fromStdString(kId), DefaultShape()); }), QStringLiteral("只能操作已有的个人皮肤。"));
  EXPECT_EQ(MessageOf([&] { library.Rename(QString::fromStdString(kId), "x", kBuiltInNames); }), QStringLiteral("只能操作已有的个人皮肤。"));
  EXPECT_EQ(library.Encode(), SkinCollection(folder_).Encode());  // nothing stored by the failed edits
}

TEST_F(LibraryTest, PersonalSkinsAreNamedUniquelyAndCopiedAsSiblings) {
  SkinCollection library(folder_);
  // The name equals a built-in one plus a number, which makes it a different name and therefore
  // allowed. It occupies 01, so the next suggestion is 02.
  const QString first = library.Add(QStringLiteral("英国短毛猫 01"), "british", DefaultShape(), kBuiltInNames);
  EXPECT_EQ(library.SuggestedName(QStringLiteral("英国短毛猫"), kBuiltInNames), QStringLiteral("英国短毛猫 02"));
  EXPECT_EQ(MessageOf([&] { library.Add(QStringLiteral("tabby"), "british", DefaultShape(), kBuiltInNames); }),
            QStringLiteral("已有同名皮肤，请换个名称。"));
  EXPECT_EQ(MessageOf([&] { library.Add(QStringLiteral("英国短毛猫 01"), "british", DefaultShape(), kBuiltInNames); }),
            QStringLiteral("已有同名皮肤，请换个名称。"));

  // The base passed here is a personal skin, yet the copy records "british", the base of that
  // skin. Personal skins never chain to each other, which is why deleting the first one below
  // leaves the copy usable.
  const QString copy = library.Add(QStringLiteral("副本"), first, EditedShape(), kBuiltInNames);
  EXPECT_EQ(library.items()[library.PersonalIndex(copy)].baseId, "british");
  EXPECT_NE(copy, first);

  library.Rename(first, QStringLiteral("英国短毛猫 01"), kBuiltInNames);  // its own name stays free for it
  EXPECT_EQ(MessageOf([&] { library.Rename(first, QStringLiteral("经典灰猫"), kBuiltInNames); }),
            QStringLiteral("已有同名皮肤，请换个名称。"));
  library.Rename(first, QStringLiteral("新名字"), kBuiltInNames);
  EXPECT_EQ(library.items()[0].name, QStringLiteral("新名字"));

  library.Delete(first);
  EXPECT_EQ(library.items().size(), 1);
  // After a deletion the two lookups differ: StoredShapeOf answers with a null pointer, whereas
  // PersonalIndex throws. Callers have to handle each in its own way.
  EXPECT_EQ(library.StoredShapeOf(first), nullptr);
  EXPECT_EQ(MessageOf([&] { library.PersonalIndex(first); }), QStringLiteral("只能操作已有的个人皮肤。"));
}

TEST_F(LibraryTest, CopiesAreIndependentUntilSaved) {
  SkinCollection library(folder_);
  // A copy carries its own items along with what was known of the file at load time. Here both
  // remember that there was no file, so whichever saves first succeeds and the other becomes
  // outdated.
  SkinCollection copy = library;
  copy.Add(QStringLiteral("甲"), "classic", DefaultShape(), kBuiltInNames);
  EXPECT_TRUE(library.items().isEmpty());
  copy.Save();
  EXPECT_EQ(MessageOf([&] { library.EnsureUnchanged(); }), QStringLiteral("皮肤库已更改，请刷新后重试。"));
  // Save makes the same check itself, so forgetting EnsureUnchanged beforehand can't overwrite
  // newer data.
  EXPECT_EQ(MessageOf([&] { library.Save(); }), QStringLiteral("皮肤库已更改，请刷新后重试。"));
  EXPECT_EQ(SkinCollection(folder_).items(), copy.items());
}

TEST_F(LibraryTest, HandEditsBetweenLoadAndSaveAreNotOverwritten) {
  SkinCollection first(folder_);
  first.Save();
  SkinCollection library(folder_);
  // Deliberately a valid library, so the refusal below can only mean that the file changed since
  // it was loaded, not that it is malformed.
  const std::string edited = Root("", R"({"classic": {}})");
  WriteText(File(), edited);
  library.SetShape("british", EditedShape());
  EXPECT_EQ(MessageOf([&] { library.Save(); }), QStringLiteral("皮肤库已更改，请刷新后重试。"));
  EXPECT_EQ(ReadText(File()), edited);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json"});
}

TEST_F(LibraryTest, ASaveWhileAnotherHoldsTheLockFailsAndLeavesNothingBehind) {
  SkinCollection library(folder_);
  // Stands in for another program. flock locks belong to the open file description, so this
  // descriptor conflicts with the one Save opens even though both are in the same process.
  const int holder = ::open((File().string() + ".lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(MessageOf([&] { library.Save(); }), QStringLiteral("另一个程序正在使用此文件，进程无法访问。"));
  // The failed save must leave the lock file alone, since it belongs to the holder, and must add
  // neither a library nor a temporary file.
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json.lock"});
  ::close(holder);
  library.Save();  // a lock file left by a holder that is gone does not block
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json"});
}

TEST_F(LibraryTest, AReadOnlyLibraryIsNotReplaced) {
  SkinCollection library(folder_);
  library.Save();
  const std::string before = ReadText(File());
  // Takes write permission from the file but not from the folder. Renaming a new file over it
  // would need only the folder's permission, so the refusal has to come from the file's own mode.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
  library.SetShape("classic", EditedShape());
  EXPECT_EQ(MessageOf([&] { library.Save(); }), QStringLiteral("拒绝访问。"));
  EXPECT_EQ(ReadText(File()), before);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json"});
}

// A child saves new versions as fast as it can and is killed at a random moment; every time the
// file is some complete version and the next process can go on saving.
TEST_F(LibraryTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  {
    // Gives the first child a complete version to load, and the parent one to read if the kill
    // comes before any save. Version 0 is even and has the default shape, which fits the parity
    // rule used below.
    SkinCollection library(folder_);
    library.Add(QStringLiteral("版本 0"), "classic", DefaultShape(), kBuiltInNames);
    library.Save();
  }
  std::mt19937 random(std::random_device{}());
  // Up to 30 ms, so that kills can land before the first save as well as during or between later
  // ones. The seed differs from run to run, so a failing round can't be replayed exactly.
  std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // No exception may leave the child, or it would unwind into GoogleTest and run the remaining
      // tests a second time. _exit also skips the exit handlers and stream buffers inherited from
      // the parent.
      try {
        // Loads what the previously killed child left behind, possibly including its lock and
        // temporary files. Each round after the first therefore also tests recovery.
        SkinCollection library(folder_);
        const QString id = library.items()[0].id;
        for (int version = 1;; ++version) {
          // Name and shape change together before each save: odd versions carry EditedShape(),
          // even ones DefaultShape(). A file that mixed two neighbouring versions would show a
          // number that doesn't match its shape.
          library.Rename(id, QStringLiteral("版本 %1").arg(version), {});
          library.SetShape(id, version % 2 ? EditedShape() : DefaultShape());
          library.Save();
        }
      } catch (...) {
        ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only if the signal ended the child. If a save threw, the child has already exited with
    // status 3 and the round fails here instead of passing without testing a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself in round " << round;

    const SkinCollection reread(folder_);
    ASSERT_EQ(reread.items().size(), 1) << round;
    const QString name = reread.items()[0].name;
    ASSERT_TRUE(name.startsWith(QStringLiteral("版本 "))) << name.toStdString();
    // The prefix "版本 " is three UTF-16 units long, so "版本 12" gives 12.
    const int version = name.mid(3).toInt();
    // Resolving over Shape{} instead of DefaultShape() keeps the base from quietly supplying
    // default values that are missing from the file.
    EXPECT_EQ(reread.Resolve(reread.items()[0].id, Shape{}), version % 2 ? EditedShape() : DefaultShape()) << round;
  }
  SkinCollection last(folder_);
  last.Save();  // clears the temporary files of killed saves
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"SkinLibrary.json"});
}

TEST(SkinNames, CleanedNamesFollowTheRules) {
  const QString tooLong = QStringLiteral("名").repeated(41);
  // One character here is a surrogate pair, so this name is 80 UTF-16 units long and still within
  // the limit of 40. A check based on QString::size() would refuse it.
  const QString emoji40 = QString::fromUtf8("\xF0\x9F\x90\xB1").repeated(40);
  const QString combined40 = QStringLiteral("e\u0301").repeated(40);  // composes to é
  // Three emoji held together by two zero-width joiners: 8 UTF-16 units that count as one
  // character. Forty of them, 320 units, must pass, and the joiners must not be taken for control
  // characters.
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  const struct {
    QString text;
    QString result;  // or the message
  } cases[] = {
      {QStringLiteral("  小橘\t"), QStringLiteral("小橘")},
      {QStringLiteral("Cafe\u0301"), QStringLiteral("Caf\u00E9")},
      {emoji40, emoji40},
      {combined40, QStringLiteral("\u00E9").repeated(40)},
      {family.repeated(40), family.repeated(40)},
      {QString(), QStringLiteral("请输入皮肤名称。")},
      {QStringLiteral(" \n "), QStringLiteral("请输入皮肤名称。")},
      {tooLong, QStringLiteral("皮肤名称最多 40 个字符。")},
      {QStringLiteral("a\nb"), QStringLiteral("皮肤名称不能包含换行或控制字符。")},
      {QStringLiteral("a\u007Fb"), QStringLiteral("皮肤名称不能包含换行或控制字符。")},
      {QStringLiteral("a\u0085b"), QStringLiteral("皮肤名称不能包含换行或控制字符。")},
      {QStringLiteral("\u0001").repeated(41), QStringLiteral("皮肤名称最多 40 个字符。")},  // length is checked first
  };
  for (const auto& c : cases) {
    QString result;
    try {
      // Outer whitespace goes before the other checks, so a trailing tab is harmless and " \n "
      // counts as empty, while a line break inside the name is refused.
      result = CleanSkinName(c.text);
    } catch (const SettingsError& e) {
      result = e.message();
    }
    EXPECT_EQ(result.toStdString(), c.result.toStdString()) << c.text.toStdString();
  }
}

TEST(SkinNames, SuggestionsTakeTheFirstFreeNumberAndFitFortyCharacters) {
  ReservedNames reserved;
  reserved.Add(QStringLiteral("英国短毛猫 01"));
  // Takes "Cat 01" to "Cat 09", so the base "cat" gets 10: numbers are compared without regard to
  // letter case, but the suggestion keeps the base's own spelling.
  for (int n = 1; n <= 9; ++n) reserved.Add(QStringLiteral("Cat 0%1").arg(n));
  // Already 40 characters long, so adding " 01" means cutting it to 37, which drops the final 咪.
  // The emoji case is cut by whole characters too, never through a surrogate pair.
  const QString forty = QStringLiteral("猫").repeated(39) + QStringLiteral("咪");
  const QString emoji = QString::fromUtf8("\xF0\x9F\x90\xB1");
  // Unlike CleanSkinName, suggestions don't refuse control characters but drop them: "黑\n猫"
  // becomes "黑猫 01". A base with nothing left falls back to "皮肤".
  const struct {
    QString base;
    QString expected;
  } cases[] = {
      {QStringLiteral("英国短毛猫"), QStringLiteral("英国短毛猫 02")},
      {QStringLiteral("cat"), QStringLiteral("cat 10")},
      {forty, QStringLiteral("猫").repeated(37) + QStringLiteral(" 01")},
      {emoji.repeated(40), emoji.repeated(37) + QStringLiteral(" 01")},
      {QStringLiteral("\n\t "), QStringLiteral("皮肤 01")},
      {QStringLiteral("黑\n猫"), QStringLiteral("黑猫 01")},
  };
  for (const auto& c : cases) EXPECT_EQ(SuggestedSkinName(c.base, reserved).toStdString(), c.expected.toStdString());
}

}  // namespace
