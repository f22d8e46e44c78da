// The interactive pet on a real X server takes keys typed and clicks made elsewhere, shows their
// labels and still ends cleanly.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <csignal>

#include "tests/app/pet_process.h"

namespace {

bool RunTool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

TEST(PetInput, TypingAndClickingElsewhereKeepsThePetRunning) {
  QProcess pet;
  pet.setProcessChannelMode(QProcess::ForwardedChannels);
  pet.start(QStringLiteral(PURRKEY_BIN_DIR "/Purrkey"), {});
  const int patience = static_cast<int>(std::chrono::milliseconds(kPatience).count());
  ASSERT_TRUE(pet.waitForStarted(patience));
  ASSERT_TRUE(RunTool({"search", "--sync", "--onlyvisible", "--pid", QString::number(pet.processId())}));
  ASSERT_TRUE(RunTool({"type", "--delay", "30", "Hello, cat! 123"}));
  ASSERT_TRUE(RunTool({"key", "Insert", "F5", "KP_Add", "mousemove_relative", "40", "0", "click", "1"}));
  QThread::msleep(800);  // labels rise and fade
  EXPECT_EQ(pet.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(pet.processId()), SIGTERM);
  ASSERT_TRUE(pet.waitForFinished(patience));
  EXPECT_EQ(pet.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(pet.exitCode(), 0);
}

}  // namespace
