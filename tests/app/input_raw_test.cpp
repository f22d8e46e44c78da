// Global input on a real X server: raw events from keys typed elsewhere, deselection, the key
// state the sweep reads, key characters of the server's layout, and where the pointer is.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <functional>
#include <memory>
#include <vector>

#include "pet/behaviour/key_codes.h"
#include "pet/behaviour/key_label.h"
#include "platform/screen.h"
#include "platform/x11_input.h"
#include "platform/xkb_layout.h"

namespace {

// Qt keeps references to argc and argv, so they are static and outlive this call. An application
// that already exists is reused, as Qt allows only one per process; one created here is never
// deleted.
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "input_raw_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ?: new QGuiApplication(argc, argv);
  return *app;
}

struct RecordingSink {
  struct Key {
    std::uint32_t virtualKey;
    bool down;
    friend bool operator==(const Key&, const Key&) = default;
  };
  std::vector<Key> keys;
  int mouseEvents = 0;
  int mapChanges = 0;
  int otherEvents = 0;
  // Keys are kept in order of arrival for exact comparison, while mouse events are only counted,
  // as their number is not fixed.
  void Take(const PetEvent& event) {
    if (event.type == PetEventType::kRawKey)
      keys.push_back({event.virtualKey, event.down});
    else if (event.type == PetEventType::kRawMouse)
      ++mouseEvents;
    else
      ++otherEvents;
  }
};

// A failed assertion here returns from this helper only; the calling test is marked failed but
// runs on.
void RunTool(const QString& program, const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(program, arguments), 0) << program.toStdString();
}

// Runs the event loop until the condition holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
  // The condition is tested before any event is handled and once more at the end, so a result that
  // arrives in the last pass still counts.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class RawInputTest : public testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(Succeeded(X11RawInput::Open([this](const PetEvent& event) { sink.Take(event); },
                                            [this] { ++sink.mapChanges; }, input)));
  }
  // Declared before the input, so it is destroyed after it and the callbacks never write to a dead
  // sink.
  RecordingSink sink;
  std::unique_ptr<X11RawInput> input;
};

TEST_F(RawInputTest, KeysTypedElsewhereArriveAsVirtualKeys) {
  ASSERT_TRUE(Succeeded(input->Register({true, true}, {true, true})));
  RunTool("xdotool", {"key", "a", "keydown", "Right", "keydown", "KP_Enter", "keyup", "Right", "keyup", "KP_Enter"});
  // Letters arrive as the capital's code whatever the case typed, and the keypad's Enter arrives
  // as Return. The two held keys overlap on purpose, so the comparison also proves that presses
  // and releases keep their order.
  const std::vector<RecordingSink::Key> expected = {{'A', true},
                                                    {'A', false},
                                                    {VirtualKey::Right, true},
                                                    {VirtualKey::Return, true},
                                                    {VirtualKey::Right, false},
                                                    {VirtualKey::Return, false}};
  EXPECT_TRUE(PumpUntil([&] { return sink.keys.size() >= expected.size(); }, 60000));
  EXPECT_EQ(sink.keys, expected);
  EXPECT_EQ(sink.otherEvents, 0);
}

TEST_F(RawInputTest, NothingArrivesWhileDeselected) {
  ASSERT_TRUE(Succeeded(input->Register({true, true}, {true, false})));  // mouse only
  RunTool("xdotool", {"key", "b"});
  // Xvfb reports raw motion for relative moves only.
  RunTool("xdotool", {"mousemove_relative", "5", "5"});
  // The key was typed before the motion, so once the motion has arrived, a delivered key would
  // have been recorded too.
  EXPECT_TRUE(PumpUntil([&] { return sink.mouseEvents > 0; }, 60000));
  ASSERT_TRUE(Succeeded(input->Register({true, false}, {false, false})));
  sink.mouseEvents = 0;
  RunTool("xdotool", {"key", "c", "mousemove_relative", "5", "5", "click", "1"});
  // Absence has no event to wait for, so the loop runs the full 500 ms with a condition that never
  // holds. The key check after it covers both b and c.
  PumpUntil([] { return false; }, 500);
  EXPECT_TRUE(sink.keys.empty());
  EXPECT_EQ(sink.mouseEvents, 0);
}

TEST_F(RawInputTest, ReportsWhichKeysAreDown) {
  // Nothing is registered in this test: the key state is asked for directly, so it needs neither
  // raw events nor a turn of the event loop.
  RunTool("xdotool", {"keydown", "Right"});
  EXPECT_TRUE(input->IsKeyDown(VirtualKey::Right));
  EXPECT_FALSE(input->IsKeyDown(VirtualKey::Left));
  RunTool("xdotool", {"keyup", "Right"});
  EXPECT_FALSE(input->IsKeyDown(VirtualKey::Right));
}

TEST_F(RawInputTest, LabelsFollowTheServerLayout) {
  const std::unique_ptr<XkbKeyboardLayout> layout = CreateServerKeyboardLayout();
  ASSERT_NE(layout, nullptr);
  RunTool("setxkbmap", {"us"});
  ASSERT_TRUE(layout->Refresh());
  struct Case {
    std::uint32_t key;
    bool shift;
    char label;  // 0: no label
  };
  const Case us[] = {{'1', true, '!'}, {'1', false, '1'}, {'A', true, 'A'}, {VirtualKey::Oem5, false, '\\'},
                     {VirtualKey::Oem2, true, '?'}};
  // Labels are numbered from '!', character 33: '!' is 0, '1' is 49 - 33 = 16 and 'A' is 65 - 33 =
  // 32.
  for (const Case& c : us) EXPECT_EQ(KeyLabel(c.key, c.shift, *layout), c.label - 33) << c.key;

  RunTool("setxkbmap", {"fr"});
  // The change is announced through the second callback given to Open. The layout object does not
  // hear of it from there, so the test marks it changed before refreshing.
  EXPECT_TRUE(PumpUntil([&] { return sink.mapChanges > 0; }, 60000));
  layout->MarkMapChanged();
  ASSERT_TRUE(layout->Refresh());
  // The unshifted 1 key now gives '&', label 38 - 33 = 5. The unshifted 0 key types an accented
  // letter on this layout, yet its label stays '0'. Letters are labelled as capitals even without
  // shift. A zero in the table means that -1 is expected.
  const Case french[] = {{'1', false, '&'}, {'0', false, '0'}, {'A', false, 'A'}, {VirtualKey::Oem5, false, '*'},
                         {VirtualKey::Oem7, false, 0}};
  for (const Case& c : french)
    EXPECT_EQ(KeyLabel(c.key, c.shift, *layout), c.label ? c.label - 33 : -1) << c.key;
  // The keyboard map belongs to the server, so it is put back for whatever uses the server next.
  RunTool("setxkbmap", {"us"});
}

TEST(PointerPositionTest, FollowsThePointerMovedByAnotherClient) {
  App();
  // Neighbouring points differ, so a stale position fails, and the first point is visited again
  // from elsewhere. The comparison is with an optional that holds a point, so getting no position
  // at all fails even at 0,0.
  const QPoint points[] = {{123, 45}, {7, 300}, {123, 45}, {0, 0}};
  for (const QPoint& point : points) {
    RunTool("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y())});
    EXPECT_EQ(PointerPosition(), std::optional<QPoint>(point)) << point.x() << "," << point.y();
  }
}

}  // namespace
