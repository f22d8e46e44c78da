/*
 * Checks that changing the pet's skin moves the renderer, the preferences in memory and the
 * preference file together, or puts them back. SwitchSkin runs against FakeHost, which scripts the
 * renderer and logs its calls but writes real files in a temporary folder. The order under test
 * is: write a temporary file, apply the skin, commit the file, then publish the new state. Further
 * tests cover adopting a skin at start-up, falling back to classic, and the question asked before
 * a custom shape is dropped.
 */
#include "pet/skins/skin_switch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "pet/app/preferences.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A copy of classic with its own id, head size and info constant, so comparing whole skins tells
// it apart from classic and from the other test skins.
Skin MakeSkin(std::u16string id, std::int32_t headSize) {
  Skin skin = ClassicSkin();
  skin.id = std::move(id);
  skin.shape[0] = headSize;
  skin.constants[kSkinInfo].x = 1;
  return skin;
}

// The result equals the shape of MakeSkin with the same head size. The custom-flag tables rely on
// this when they treat ShapeWith(1200) as ragdoll's own shape.
Shape ShapeWith(std::int32_t headSize) {
  Shape shape = DefaultShape();
  shape[0] = headSize;
  return shape;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The renderer is scripted (which skin ids it refuses); the preference file is the real one,
// written from `preferences` with the skin choice of the switch.
class FakeHost : public SkinSwitchHost {
 public:
  // The call is logged before the refusal check, so refused attempts show up in the log too. A
  // refusal leaves rendered as it was.
  HRESULT ApplySkinResources(const Skin& skin) override {
    log += "apply " + std::string(skin.id.begin(), skin.id.end()) + ";";
    if (refused.contains(skin.id)) return E_INVALIDARG;
    rendered = skin.id;
    return S_OK;
  }
  std::optional<fs::path> WritePreferencesTemp(const SkinChoice& next) override {
    PetPreferences prefs = *preferences;
    // Assigning through the SkinChoice base replaces just the skin choice in the copy; the other
    // settings keep their current values, and *preferences itself is not touched before the
    // commit.
    static_cast<SkinChoice&>(prefs) = next;
    // The :: reaches the free function, which the member of the same name hides. The position
    // matches the one used in SetUp and in the expected file text.
    return ::WritePreferencesTemp(prefs, {10, 20});
  }
  bool CommitPreferencesTemp(const fs::path& temp) override { return ::CommitPreferencesTemp(*preferences, temp); }
  void DiscardPreferencesTemp(const fs::path& temp) override { fs::remove(temp); }
  void SetActiveShape(const Shape& shape) override { activeShape = shape; }
  void WakeAfterSkinChange() override { log += "wake;"; }

  // Borrowed, not owned. It must be set before a call that writes or commits preferences; the
  // start-up test can leave it null because it makes none.
  const PetPreferences* preferences = nullptr;
  std::set<std::u16string> refused;
  std::u16string rendered = u"classic";
  // Empty until SetActiveShape is called, which lets tests tell "no shape was set" from "the same
  // shape was set again".
  std::optional<Shape> activeShape;
  std::string log;
};

class SkinSwitchTest : public ::testing::Test {
 protected:
  // Preferences, active skin and file all start out agreeing on tabby. The file is read back after
  // saving so that later checks can compare its exact bytes.
  void SetUp() override {
    folder_ = MakeTempFolder("skin-switch");
    prefs_.filePath = folder_ / "window.ini";
    prefs_.skin = u"tabby";
    prefs_.shape = tabby_.shape;
    active_ = tabby_;
    host_.preferences = &prefs_;
    ASSERT_TRUE(SavePreferences(prefs_, {10, 20}));
    original_ = ReadText(prefs_.filePath);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Also checks that no temporary file is left behind and that no shape reached the host, not even
  // the old one.
  void ExpectNothingChanged(const PetPreferences& before) {
    EXPECT_EQ(prefs_, before);
    EXPECT_EQ(active_, tabby_);
    EXPECT_EQ(ReadText(prefs_.filePath), original_);
    EXPECT_FALSE(fs::exists(prefs_.filePath.string() + ".tmp"));
    EXPECT_FALSE(host_.activeShape);
  }

  fs::path folder_;
  const Skin tabby_ = MakeSkin(u"tabby", 1100);
  const Skin ragdoll_ = MakeSkin(u"ragdoll", 1200);
  PetPreferences prefs_;
  Skin active_;
  FakeHost host_;
  std::string original_;
};

TEST_F(SkinSwitchTest, SwitchTakesRendererPreferencesAndFileTogether) {
  ASSERT_EQ(SwitchSkin(prefs_, active_, ragdoll_, std::nullopt, u"", host_), S_OK);
  EXPECT_EQ(active_, ragdoll_);
  EXPECT_EQ(host_.rendered, u"ragdoll");
  EXPECT_EQ(prefs_.skin, u"ragdoll");
  EXPECT_EQ(prefs_.shape, ragdoll_.shape);
  EXPECT_FALSE(prefs_.custom);
  EXPECT_EQ(host_.activeShape, ragdoll_.shape);
  // The file must match the preferences as they stand after the switch, so memory and disk cannot
  // drift apart.
  EXPECT_EQ(ReadText(prefs_.filePath), FormatPreferences(prefs_, {10, 20}));
  EXPECT_EQ(host_.log, "apply ragdoll;wake;");
}

TEST_F(SkinSwitchTest, GivenShapeAndPickedIdDecideTheCustomFlag) {
  const std::u16string user = u"user:0123abcd-4567-89ef-0123-456789abcdef";
  struct Case {
    std::optional<Shape> shape;
    std::u16string picked;
    Shape expectedShape;
    bool custom;
  };
  const Case cases[] = {
      {ShapeWith(1200), u"", ShapeWith(1200), false},  // equal to the skin's own
      {ShapeWith(900), u"", ShapeWith(900), true},
      {ShapeWith(1200), user, ShapeWith(1200), true},
      {std::nullopt, user, ShapeWith(1200), true},
  };
  // Each round starts from copies, so one case does not leak into the next. The flag becomes true
  // when the shape differs from the skin's own or when a picked id is given: 900 against ragdoll's
  // 1200 sets it, 1200 with no id does not.
  for (const Case& c : cases) {
    PetPreferences prefs = prefs_;
    Skin active = tabby_;
    ASSERT_EQ(SwitchSkin(prefs, active, ragdoll_, c.shape, c.picked, host_), S_OK);
    EXPECT_EQ(prefs.shape, c.expectedShape);
    EXPECT_EQ(prefs.picked, c.picked);
    EXPECT_EQ(prefs.custom, c.custom);
    EXPECT_EQ(host_.activeShape, c.expectedShape);
  }
}

TEST_F(SkinSwitchTest, RefusedSkinChangesNothing) {
  host_.refused = {u"ragdoll"};
  const PetPreferences before = prefs_;
  EXPECT_EQ(SwitchSkin(prefs_, active_, ragdoll_, std::nullopt, u"", host_), E_INVALIDARG);
  // The temporary file is written before the renderer is asked, so a refusal has to delete it
  // again.
  ExpectNothingChanged(before);
  // The old skin is still rendered after a refusal, so there is neither a second apply nor a wake.
  EXPECT_EQ(host_.log, "apply ragdoll;");
}

TEST_F(SkinSwitchTest, UnwritablePreferencesFailBeforeTheRendererIsTouched) {
  // A plain file stands where the path needs a folder, so the temporary file cannot be created.
  std::ofstream(folder_ / "not-a-folder");
  prefs_.filePath = folder_ / "not-a-folder" / "window.ini";
  const PetPreferences before = prefs_;
  EXPECT_EQ(SwitchSkin(prefs_, active_, ragdoll_, std::nullopt, u"", host_), E_FAIL);
  EXPECT_EQ(prefs_, before);
  EXPECT_EQ(active_, tabby_);
  // An empty log shows that the write is tried first; nothing has to be undone in the renderer.
  EXPECT_EQ(host_.log, "");
}

TEST_F(SkinSwitchTest, ReadOnlyFileRollsBackToThePreviousSkin) {
  // The folder stays writable, so the temporary file can be written and the skin applied; the
  // failure comes at the commit.
  fs::permissions(prefs_.filePath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const PetPreferences before = prefs_;
  EXPECT_EQ(SwitchSkin(prefs_, active_, ragdoll_, std::nullopt, u"", host_), E_FAIL);
  // This includes an empty activeShape, so the new shape may be handed over after a successful
  // commit but not before it.
  ExpectNothingChanged(before);
  EXPECT_EQ(host_.rendered, u"tabby");
  EXPECT_EQ(host_.log, "apply ragdoll;apply tabby;wake;");
}

TEST_F(SkinSwitchTest, RollbackFallsBackToClassicWhenThePreviousSkinNoLongerApplies) {
  fs::permissions(prefs_.filePath, fs::perms::owner_read);
  host_.refused = {u"tabby"};
  const PetPreferences before = prefs_;
  EXPECT_EQ(SwitchSkin(prefs_, active_, ragdoll_, std::nullopt, u"", host_), E_FAIL);
  // The active skin has to follow what is rendered, hence classic and its shape, while the
  // preferences still name tabby and can bring it back later.
  EXPECT_EQ(active_, ClassicSkin());
  EXPECT_EQ(host_.activeShape, DefaultShape());
  EXPECT_EQ(prefs_, before);
  EXPECT_EQ(host_.log, "apply ragdoll;apply tabby;apply classic;wake;");

  host_.refused = {u"tabby", u"classic"};
  host_.log.clear();
  active_ = tabby_;
  EXPECT_EQ(SwitchSkin(prefs_, active_, ragdoll_, std::nullopt, u"", host_), E_FAIL);
  // With classic refused as well there is nothing to fall back to: the active skin keeps its old
  // value, the call still returns E_FAIL, and the host is still woken.
  EXPECT_EQ(active_, tabby_);
  EXPECT_EQ(host_.log, "apply ragdoll;apply tabby;apply classic;wake;");
}

TEST(AdoptSkinTest, PreferencesAdoptTheSkinFoundAtStartUp) {
  const Skin ragdoll = MakeSkin(u"ragdoll", 1200);
  const std::u16string user = u"user:0123abcd-4567-89ef-0123-456789abcdef";
  struct Case {
    std::u16string skin, picked;
    bool custom;
    Shape shape;
    const Skin* record;
    std::u16string expectedSkin;
    Shape expectedShape;
    bool expectedCustom;
  };
  // Without the custom flag the stored 900 is stale and the skin's 1200 wins; with it, 900 is
  // kept. A flagged shape equal to the skin's own loses the flag unless a picked id is present.
  // When the record has another id than the preferred one, the new id is stored, except for the
  // classic fallback.
  const Case cases[] = {
      {u"ragdoll", u"", false, ShapeWith(900), &ragdoll, u"ragdoll", ShapeWith(1200), false},
      {u"ragdoll", u"", true, ShapeWith(900), &ragdoll, u"ragdoll", ShapeWith(900), true},
      {u"ragdoll", u"", true, ShapeWith(1200), &ragdoll, u"ragdoll", ShapeWith(1200), false},
      {u"ragdoll", user, true, ShapeWith(1200), &ragdoll, u"ragdoll", ShapeWith(1200), true},
      {u"old-name", u"", false, ShapeWith(900), &ragdoll, u"ragdoll", ShapeWith(1200), false},  // replaced
      // the preferred skin is gone: preferences untouched, classic's shape rendered
      {u"deleted", u"", true, ShapeWith(900), &ClassicSkin(), u"deleted", DefaultShape(), true},
      {u"classic", u"", true, ShapeWith(900), &ClassicSkin(), u"classic", ShapeWith(900), true},
  };
  for (const Case& c : cases) {
    PetPreferences prefs;
    prefs.skin = c.skin;
    prefs.picked = c.picked;
    prefs.custom = c.custom;
    prefs.shape = c.shape;
    const PetPreferences before = prefs;
    const Shape rendered = AdoptSkin(prefs, *c.record);
    EXPECT_EQ(prefs.skin, c.expectedSkin);
    EXPECT_EQ(rendered, c.expectedShape);
    EXPECT_EQ(prefs.custom, c.expectedCustom);
    if (c.record == &ClassicSkin() && c.skin != u"classic") {
      // Keeping the preferences whole means the wanted skin and its custom shape return if its
      // file does.
      EXPECT_EQ(prefs, before);
    } else {
      EXPECT_EQ(prefs.shape, c.expectedShape);
    }
  }
}

TEST(StartupSkinTest, FallsBackToClassicAndRaisesWhenEvenThatFails) {
  FakeHost host;
  Skin active = MakeSkin(u"ragdoll", 1200);
  ApplyStartupSkin(active, host);
  EXPECT_EQ(active.id, u"ragdoll");
  // The success path sets no shape; just the fallback to classic does.
  EXPECT_FALSE(host.activeShape);

  host.refused = {u"ragdoll"};
  ApplyStartupSkin(active, host);
  EXPECT_EQ(active, ClassicSkin());
  EXPECT_EQ(host.activeShape, DefaultShape());

  host.refused = {u"ragdoll", u"classic"};
  // The previous round turned active into classic, so it is reset to make both refusals happen in
  // turn.
  active = MakeSkin(u"ragdoll", 1200);
  EXPECT_THROW(ApplyStartupSkin(active, host), HResultError);
}

class ScriptedPrompt : public CustomShapePrompt {
 public:
  PromptAnswer AskToKeepShape() override {
    ++asked;
    return answer;
  }
  HRESULT AppendShapePreset(const Shape& shape) override {
    // The shape is recorded even when the scripted result is a failure, so saved lists attempts
    // rather than successes.
    saved.push_back(shape);
    return appendResult;
  }
  PromptAnswer answer = PromptAnswer::kNo;
  HRESULT appendResult = S_OK;
  int asked = 0;
  std::vector<Shape> saved;
};

TEST_F(SkinSwitchTest, DialogAsksBeforeDiscardingAnOwnShapeOnABuiltInSkin) {
  struct Case {
    bool custom;
    std::u16string picked;
    PromptAnswer answer;
    HRESULT appendResult;
    bool asks;
    HRESULT result;
    bool saves;
  };
  const std::u16string user = u"user:0123abcd-4567-89ef-0123-456789abcdef";
  // Yes saves the shape and then switches, No switches at once, and Cancel returns E_ABORT. If
  // saving fails, its error is returned and the switch does not happen, so the shape is not lost.
  const Case cases[] = {
      {true, u"", PromptAnswer::kYes, S_OK, true, S_OK, true},
      {true, u"", PromptAnswer::kNo, S_OK, true, S_OK, false},
      {true, u"", PromptAnswer::kCancel, S_OK, true, E_ABORT, false},
      {true, u"", PromptAnswer::kYes, E_FAIL, true, E_FAIL, true},
      {true, user, PromptAnswer::kCancel, S_OK, false, S_OK, false},  // a personal skin: no question
      {false, u"", PromptAnswer::kCancel, S_OK, false, S_OK, false},
  };
  for (const Case& c : cases) {
    PetPreferences prefs = prefs_;
    prefs.custom = c.custom;
    prefs.picked = c.picked;
    // 800 belongs to neither skin, so finding it in saved proves that the pet's current shape was
    // offered.
    prefs.shape = ShapeWith(800);
    Skin active = tabby_;
    ScriptedPrompt prompt;
    prompt.answer = c.answer;
    prompt.appendResult = c.appendResult;
    EXPECT_EQ(SwitchSkinFromDialog(prefs, active, ragdoll_, host_, prompt), c.result);
    EXPECT_EQ(prompt.asked, c.asks ? 1 : 0);
    EXPECT_EQ(prompt.saved, c.saves ? std::vector<Shape>{ShapeWith(800)} : std::vector<Shape>{});
    EXPECT_EQ(active.id, c.result == S_OK ? u"ragdoll" : u"tabby");
    if (c.result == S_OK) {
      EXPECT_EQ(prefs.shape, ragdoll_.shape);  // the skin's own shape
      EXPECT_TRUE(prefs.picked.empty());
    }
  }
}

TEST_F(SkinSwitchTest, DialogDoesNotAskWhenTheActiveSkinIsNotThePreferredOne) {
  prefs_.custom = true;
  // The custom shape belongs to a skin that is not on screen, so there is nothing visible to keep.
  // Had the question been asked, the scripted Cancel would have made the call return E_ABORT.
  prefs_.skin = u"deleted";  // classic is shown in its place
  active_ = ClassicSkin();
  ScriptedPrompt prompt;
  prompt.answer = PromptAnswer::kCancel;
  EXPECT_EQ(SwitchSkinFromDialog(prefs_, active_, ragdoll_, host_, prompt), S_OK);
  EXPECT_EQ(prompt.asked, 0);
}

}  // namespace
