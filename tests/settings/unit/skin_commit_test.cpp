// The commit of a skin to the pet and the library: the pet first, the file second, the pet put
// back when the file cannot be written; over a recording stand-in for the pet.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/flows/skin_commit.h"
#include "settings/library/settings_error.h"
#include "settings/library/skin_collection.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Keeps each command, refused ones included, but takes on the new skin and shape only when it
// accepts. What it reports afterwards is therefore what a real change would have left.
class RecordingPet : public SkinTarget {
 public:
  QString ActiveSkin(bool rendered) const override { return rendered ? rendered_ : active_; }
  std::optional<Shape> LiveShape() const override { return live_; }
  bool SendSkin(const QString& id, const QString& baseId, const Shape& shape) override {
    sent.push_back(SkinCommandText(id, baseId, shape));
    // The command is already in the list when it is counted, so the first one is number 1. With
    // refusals at 2 the first is accepted and the second refused; with 1 none gets through.
    const bool accepted = refusals == 0 || static_cast<int>(sent.size()) < refusals;
    if (accepted) active_ = id, rendered_ = baseId, live_ = shape;
    return accepted;
  }

  QString active_ = QStringLiteral("user:a");
  QString rendered_ = QStringLiteral("classic");
  std::optional<Shape> live_ = DefaultShape();
  int refusals = 0;  // the n-th command and every later one is refused (0: none)
  std::vector<QString> sent;
};

Shape BigHead() {
  Shape shape = DefaultShape();
  shape[0] = 1200;
  return shape;
}

// Returns an empty message when nothing is thrown and then leaves the detail untouched. Exceptions
// other than SettingsError pass through and fail the test.
QString MessageOf(const std::function<void()>& action, QString* detail = nullptr) {
  try {
    action();
  } catch (const SettingsError& error) {
    if (detail) *detail = error.detail();
    return error.message();
  }
  return {};
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SkinCommitTest : public ::testing::Test {
 protected:
  // Saves a library first so that a file exists to compare with and to restore. folder_ is
  // declared before before_ and is ready when this body runs.
  SkinCommitTest() {
    SkinCollection first(folder_);
    first.Save();
    before_ = ReadText(File());
  }
  ~SkinCommitTest() override {
    // Deleting entries needs write access to the folder, not to the files, so a file left
    // read-only does not get in the way.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }
  fs::path File() const { return folder_ / "SkinLibrary.json"; }
  // A copy of the library with a new personal skin, as the save flow makes it.
  QString AddSkin(SkinCollection& library) {
    return library.Add(QStringLiteral("大头猫"), QStringLiteral("classic"), BigHead(), {QStringLiteral("经典灰猫")});
  }

  fs::path folder_ = MakeTempFolder("purrkey-skin-commit");
  std::string before_;
  RecordingPet pet_;
};

TEST_F(SkinCommitTest, ThePetTakesTheSkinBeforeTheFileIsWritten) {
  SkinCollection library(folder_);
  const QString id = AddSkin(library);
  CommitSkin(pet_, library, true, id, QStringLiteral("classic"), BigHead());
  ASSERT_EQ(pet_.sent.size(), 1u);
  EXPECT_EQ(pet_.sent[0], SkinCommandText(id, QStringLiteral("classic"), BigHead()));
  EXPECT_NE(ReadText(File()), before_);
  // Opens the library afresh from the folder, so the new skin is counted from what was written and
  // not from the object in memory.
  EXPECT_EQ(SkinCollection(folder_).items().size(), 1);
}

TEST_F(SkinCommitTest, FailuresLeaveTheFileAndSayWhatHappened) {
  struct Case {
    const char* what;
    std::function<void(RecordingPet&, const fs::path& file)> arrange;
    QString message;
    bool rolledBack;
  };
  const QString notApplied = QStringLiteral("无法应用皮肤，请检查桌宠连接和原始花色。");
  // The rows follow the stages of a commit. A refusal or an unreadable live shape ends it as not
  // applied, a file changed since loading ends it before the pet is touched, and a failed write
  // comes after the pet has changed, so the pet must be put back.
  const Case cases[] = {
      {"pet refuses", [](RecordingPet& pet, const fs::path& file) { pet.refusals = 1; }, notApplied, false},
      {"live shape unreadable", [](RecordingPet& pet, const fs::path& file) { pet.live_.reset(); }, notApplied, false},
      {"file changed by another program", [](RecordingPet& pet, const fs::path& file) { std::ofstream(file, std::ios::app) << "\n"; },
       QStringLiteral("皮肤库已更改，请刷新后重试。"), false},
      {"file read-only: the pet goes back",
       [](RecordingPet& pet, const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read); },
       QStringLiteral("拒绝访问。"), true},
      {"file read-only and the pet refuses to go back",
       [](RecordingPet& pet, const fs::path& file) {
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
         pet.refusals = 2;
       },
       QStringLiteral("皮肤库未写入，桌宠也未能恢复原造型。请刷新后重试。"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier row may have left the file read-only, and then the rewrite on the next line could
    // not open it. Permissions therefore come first, then the content and a new pet.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << before_;
    pet_ = RecordingPet();
    SkinCollection library(folder_);
    const QString id = AddSkin(library);
    // Runs after the library was loaded, so the appended line counts as a change by someone else.
    c.arrange(pet_, File());
    // Taken after the arrangement, because one row changes the file itself; the commit must keep
    // that text and not before_.
    const std::string onDisk = ReadText(File());
    // Copied now because an accepted command overwrites the pet's shape. It is empty in the row
    // without a live shape, which is not rolled back and so never dereferences it.
    const std::optional<Shape> liveBefore = pet_.live_;
    QString detail;
    EXPECT_EQ(MessageOf([&] { CommitSkin(pet_, library, true, id, QStringLiteral("classic"), BigHead()); }, &detail),
              c.message);
    EXPECT_EQ(ReadText(File()), onDisk);
    if (c.rolledBack) {
      ASSERT_EQ(pet_.sent.size(), 2u);
      EXPECT_EQ(pet_.sent[0], SkinCommandText(id, QStringLiteral("classic"), BigHead()));
      // Back to the skin it showed (the personal one it reported, drawn from its base) and its shape.
      EXPECT_EQ(pet_.sent[1], SkinCommandText(QStringLiteral("user:a"), QStringLiteral("classic"), *liveBefore));
      // When going back fails too, the message tells of that and the first error, the refused
      // write, is kept as the detail.
      if (c.message.startsWith(QStringLiteral("皮肤库未写入"))) EXPECT_EQ(detail, QStringLiteral("拒绝访问。"));
    } else {
      // A refused command is recorded as well, so one is allowed here, but the changed file must
      // be noticed before any is sent.
      EXPECT_LE(pet_.sent.size(), 1u);
      if (c.message != notApplied) EXPECT_TRUE(pet_.sent.empty()) << "the pet was changed before the file was checked";
    }
  }
}

TEST_F(SkinCommitTest, WithoutASkinOnlyTheFileIsWrittenAndWithoutWritingOnlyThePetChanges) {
  SkinCollection library(folder_);
  library.SetShape(QStringLiteral("classic"), BigHead());
  // No skin id means there is nothing to send, and the shape set in the library is still written.
  CommitSkin(pet_, library, true, std::nullopt, QStringLiteral("classic"), BigHead());
  EXPECT_TRUE(pet_.sent.empty());
  EXPECT_NE(ReadText(File()), before_);

  const std::string written = ReadText(File());
  SkinCollection current(folder_);
  // With writing off, the pet gets its command and the file keeps the text of the first commit.
  CommitSkin(pet_, current, false, QStringLiteral("classic"), QStringLiteral("classic"), BigHead());
  EXPECT_EQ(pet_.sent.size(), 1u);
  EXPECT_EQ(ReadText(File()), written);
}

}  // namespace
