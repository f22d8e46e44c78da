// The settings window's socket: the pet's page requests and close arrive, anyone else is not
// heard, and senders that stall or crowd the socket never hold up the ones behind them.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/control_client.h"
#include "settings/link/pet_window_listener.h"
#include "tests/settings/unit/qt_test_application.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A raw connection to the socket that sends what the test says and then stays open.
int Connect(const fs::path& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

class PetWindowListenerTest : public ::testing::Test {
 protected:
  PetWindowListenerTest() { TestApplication(); }
  ~PetWindowListenerTest() override { fs::remove_all(folder_); }

  std::unique_ptr<PetWindowListener> Listen(pid_t pet) {
    return std::make_unique<PetWindowListener>(
        folder_, pet,
        PetWindowListener::Handlers{[this](std::uint64_t page) { pages_.push_back(page); }, [this] { ++closes_; }});
  }
  fs::path Socket() const { return PetWindowListener::SocketPath(folder_, getpid()); }
  bool Post(std::uint32_t message, std::uint64_t wParam) {
    return PostControlFrame(Socket(), ControlFrame{message, wParam, 0, {}}, milliseconds(1000));
  }

  fs::path folder_ = MakeTempFolder("purrkey-window-listener");
  std::vector<std::uint64_t> pages_;
  int closes_ = 0;
};

TEST_F(PetWindowListenerTest, ThePetsPageRequestsAndCloseArrive) {
  const auto listener = Listen(getpid());
  EXPECT_EQ(Socket().filename(), "Purrkey.Settings-" + std::to_string(getpid()) + ".ctl");
  ASSERT_TRUE(Post(control_message::kSettingsShowPage, 2));
  ASSERT_TRUE(Post(control_message::kSettingsShowPage, 7));
  ASSERT_TRUE(Post(control_message::kPetState, 0));  // not a message for this window
  ASSERT_TRUE(Post(control_message::kClose, 0));
  EXPECT_TRUE(WaitUntil([&] { return closes_ == 1; }, 5000));
  EXPECT_EQ(pages_, (std::vector<std::uint64_t>{2, 7}));
}

TEST_F(PetWindowListenerTest, AnotherProcessIsNotHeard) {
  const auto listener = Listen(getpid() + 100000);  // the pet is someone else
  const pid_t child = fork();
  if (child == 0) _exit(Post(control_message::kClose, 0) ? 0 : 1);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(Post(control_message::kSettingsShowPage, 1));
  // Give both a chance to arrive; neither may act.
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(closes_, 0);
  EXPECT_TRUE(pages_.empty());
}

TEST_F(PetWindowListenerTest, StalledAndMalformedSendersDoNotHoldUpThePet) {
  const auto listener = Listen(getpid());
  // Connections that send half a header, a bad reserved word, or an oversized count, and stay.
  std::vector<int> senders;
  const std::uint8_t half[10] = {0x2A, 0x80};
  senders.push_back(Connect(Socket()));
  send(senders.back(), half, sizeof half, MSG_NOSIGNAL);
  std::vector<std::uint8_t> bad = EncodeControlFrame(ControlFrame{control_message::kClose, 0, 0, {}});
  bad[4] = 1;
  senders.push_back(Connect(Socket()));
  send(senders.back(), bad.data(), bad.size(), MSG_NOSIGNAL);
  std::vector<std::uint8_t> oversized = EncodeControlFrame(ControlFrame{control_message::kClose, 0, 0, {}});
  oversized[24] = 0xFF, oversized[25] = 0xFF;
  senders.push_back(Connect(Socket()));
  send(senders.back(), oversized.data(), oversized.size(), MSG_NOSIGNAL);
  for (int i = 0; i < 6; ++i) senders.push_back(Connect(Socket()));  // more than may be open at once
  WaitUntil([] { return false; }, 100);

  // The stalled ones are dropped at their deadline; a real request afterwards is heard.
  EXPECT_TRUE(WaitUntil([&] {
    Post(control_message::kSettingsShowPage, 1);
    return !pages_.empty();
  }, 5000));
  EXPECT_EQ(pages_.front(), 1u);
  EXPECT_EQ(closes_, 0);
  for (int fd : senders) close(fd);
}

TEST_F(PetWindowListenerTest, TheSocketGoesWithTheListener) {
  Listen(getpid()).reset();
  EXPECT_FALSE(fs::exists(Socket()));
  EXPECT_FALSE(Post(control_message::kClose, 0));
}

}  // namespace
