// "--verify-skins" as a process: the catalogue with its rejected files and reasons, a preview
// picture per skin, the dialog's checks, and the failure report when an output cannot be written.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <sstream>

#include "tests/app/pet_process.h"
#include "tests/app/skin_dialog_fixture.h"

namespace {

namespace fs = std::filesystem;

// Splits the text into lines and each line at its tabs: "rejected", "wrong.xml" and the reason
// become three fields. An empty line gives a record without fields, and an empty field at the end
// of a line is dropped.
std::vector<std::vector<std::string>> Records(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    records.push_back(fields);
  }
  return records;
}

// Three files are rejected for different reasons: cut-off XML, a wrong root element and a colour
// with five digits. The spotted skin is well formed and stays in the catalogue with a failed
// preview. None of this makes the run itself fail.
TEST(VerifySkins, WritesTheCatalogueThePreviewsAndTheDialogChecks) {
  const PetFolders folders = FreshPetFolders("verify-skins");
  const fs::path custom = folders.data / "Purrkey" / "skins";
  WriteTextFile(custom / "mine.xml", SkinXml("mine", "我的猫"));
  WriteTextFile(custom / "spotted.xml", SkinXml("spotted", "斑点", "map=\"spots.png\""));
  WriteTextFile(custom / "spots.png", "not a picture");
  WriteTextFile(custom / "broken.xml", "<skin version=\"1\"");
  WriteTextFile(custom / "wrong.xml", "<cat version=\"1\"/>");
  WriteTextFile(custom / "bad-colour.xml", SkinXml("bad-colour", "坏颜色", "tail=\"#12345\""));
  const fs::path out = folders.scratch / "out";

  ASSERT_EQ(RunPetToEnd(folders, {"--verify-skins", out.string()}), 0) << ReadWholeText(out / "error.txt");
  EXPECT_FALSE(fs::exists(out / "error.txt"));

  std::map<std::string, std::vector<std::string>> skins;  // by id
  std::map<std::string, std::string> rejected;            // path -> reason
  for (const std::vector<std::string>& record : Records(ReadWholeText(out / "catalogue.txt"))) {
    // Fields are read with at(), so a line that is too short throws and fails the test instead of
    // reading past its end.
    if (record.at(0) == "skin") skins[record.at(2)] = record;
    if (record.at(0) == "rejected") rejected[record.at(1)] = record.at(2);
  }
  EXPECT_EQ(rejected, (std::map<std::string, std::string>{
                          {"bad-colour.xml", "a skin attribute is missing or invalid (version, id, name, colours, "
                                             "maps, coat options or shape)"},
                          {"broken.xml", "not well-formed XML, or it declares a document type"},
                          {"wrong.xml", "not one single skin element"},
                      }));
  // Checked first, because looking up a missing id with [] below would add an empty record for it.
  ASSERT_TRUE(skins.count("classic") && skins.count("british-blue") && skins.count("mine") && skins.count("spotted"));
  EXPECT_EQ(skins["classic"].at(4), "built-in");
  EXPECT_EQ(skins["british-blue"].at(4), "built-in/british");
  EXPECT_EQ(skins["mine"].at(3), "我的猫");
  EXPECT_EQ(skins["mine"].at(4), "custom");
  EXPECT_EQ(skins["spotted"].at(5), "preview failed Purrkey 0x80070057");
  for (const auto& [id, record] : skins) {
    // For this skin the field holds the failure text and not a picture's file name.
    if (id == "spotted") continue;
    const QImage preview(QString::fromStdString((out / record.at(5)).string()));
    EXPECT_FALSE(preview.isNull()) << id << " " << record.at(5);
    EXPECT_GT(preview.width(), preview.height()) << id;
  }

  const std::string checks = ReadWholeText(out / "dialog.txt");
  EXPECT_NE(checks.find("PASS select spotted apply enabled"), std::string::npos) << checks;
  EXPECT_NE(checks.find("PASS a successful apply closes the dialog"), std::string::npos) << checks;
  // An empty report would pass this check as well; the two lines searched for before rule that
  // out.
  EXPECT_EQ(checks.find("FAIL"), std::string::npos) << checks;
}

TEST(VerifySkins, AnOutputThatCannotBeWrittenIsReported) {
  const PetFolders folders = FreshPetFolders("verify-skins-blocked");
  const fs::path out = folders.scratch / "out";
  // A folder under the picture's name makes opening it for writing fail. That no catalogue exists
  // afterwards shows that the run stops at the picture, before the catalogue is written.
  fs::create_directories(out / "preview-0-classic.png");  // the first picture cannot be written
  ASSERT_EQ(RunPetToEnd(folders, {"--verify-skins", out.string()}), 1);
  EXPECT_EQ(ReadWholeText(out / "error.txt"), "Purrkey 0x8007001F") << "EISDIR: a general write failure";
  EXPECT_FALSE(fs::exists(out / "catalogue.txt"));

  EXPECT_EQ(RunPetToEnd(folders, {"--verify-skins"}), 1) << "an output folder is required";
}

}  // namespace
