/*
 * Runs the listening side of the control socket against real clients: which requests reach the
 * handler, which connections are closed without an answer, and who owns the socket file. The
 * listeners work from the Qt event loop of the test thread, so a test must pump events while it
 * waits, and blocking client calls run on a second thread through Exchange. The fixture gives each
 * test its own folder and socket path and collects the handled requests in handled_.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "pet/base/hresult.h"
#include "platform/control_client.h"
#include "platform/control_listener.h"
#include "platform/instance.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// QCoreApplication keeps references to argc and argv, so both are static. The application is
// created once and shared by the tests of this process.
void EnsureQt() {
  static int argc = 1;
  static char name[] = "control_listener_test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

template <typename Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds timeout = 10s) {
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of zero. On a timeout the result is false and the caller decides what that means.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

int Connect(const fs::path& path) {
  const int fd = ConnectLocalSocket(path);
  EXPECT_GE(fd, 0);
  return fd;
}

// A request sent from another thread while this one runs the listener's event loop.
std::optional<std::int64_t> Exchange(const fs::path& path, const ControlFrame& frame) {
  std::atomic<bool> done = false;
  std::optional<std::int64_t> result;
  std::thread client([&] {
    result = SendControlFrame(path, frame, 5s);
    // Set after the result is stored. The client gives up after 5 s, inside the 10 s that
    // PumpUntil allows, so the join does not normally have to wait.
    done = true;
  });
  PumpUntil([&] { return done.load(); });
  client.join();
  return result;
}

class ControlListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQt(); }
  void TearDown() override { fs::remove_all(folder_); }

  // The handler doubles the message number, so a reply can be matched to its request: 0x8028 must
  // come back as 0x10050. The deadline limits stalled requests, and the 3 caps the connections.
  std::unique_ptr<ControlListener> Listen(std::chrono::milliseconds deadline = 200ms) {
    return std::make_unique<ControlListener>(
        path_,
        [this](const ControlRequest& request) {
          handled_.push_back(request);
          return std::int64_t{request.frame.message} * 2;
        },
        LocalRequestLimits{deadline, 3});
  }

  fs::path folder_ = MakeTempFolder("purrkey-control-listener");
  fs::path path_ = folder_ / "test.ctl";
  std::vector<ControlRequest> handled_;
};

TEST_F(ControlListenerTest, AnswersEachWholeRequestWithItsPeerAndClosesAnythingElseUnanswered) {
  const auto listener = Listen();
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const ControlFrame frame{0x8028, 7, -3, {1, 2, 3}};
  EXPECT_EQ(Exchange(path_, frame), 0x8028 * 2);
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0].frame, frame);
  // The client thread belongs to this same process, so the peer's process id is our own.
  EXPECT_EQ(handled_[0].peerProcess, getpid());

  Bytes reserved = EncodeControlFrame(frame);
  reserved[7] = 1;
  Bytes oversized = EncodeControlFrame({});
  // The byte count sits at offsets 24 to 27, low byte first, so a 1 at offset 26 means 65536.
  oversized[26] = 1;  // 64 KiB announced
  const Bytes whole = EncodeControlFrame(frame);
  const struct {
    const char* name;
    Bytes bytes;
    bool halfClose;
  } refused[] = {
      {"reserved word set", reserved, false},
      {"more bytes announced than allowed", oversized, false},
      {"ended before the bytes", Bytes(whole.begin(), whole.end() - 1), true},
      {"stalled in the header", Bytes(whole.begin(), whole.begin() + 10), false},
      {"stalled in the bytes", Bytes(whole.begin(), whole.end() - 1), false},
  };
  for (const auto& c : refused) {
    const int fd = Connect(path_);
    send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
    // Ends the sending direction while reading stays possible, so the listener sees the end of the
    // request and the test can still see the close.
    if (c.halfClose) shutdown(fd, SHUT_WR);
    std::uint8_t byte = 0;
    // recv gives 0 once the peer has closed and -1 while the connection is open with nothing to
    // read. The stalled cases get there through the 200 ms deadline of Listen.
    EXPECT_TRUE(PumpUntil([&] { return recv(fd, &byte, 1, MSG_DONTWAIT) == 0; })) << c.name << ": not closed";
    close(fd);
  }
  EXPECT_EQ(handled_.size(), 1u);
}

TEST_F(ControlListenerTest, PostedMessagesGetNoReply) {
  std::vector<PostedMessage> received;
  PostedMessageListener listener(path_, [&](const PostedMessage& message) { received.push_back(message); });
  // Exchange waits for a reply, so nullopt shows that none came, while the message itself was
  // still delivered.
  EXPECT_EQ(Exchange(path_, {0x10, 5, 0, {}}), std::nullopt);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (PostedMessage{0x10, 5, 0, {}}));
}

TEST_F(ControlListenerTest, SilentConnectionsBeyondTheCapMakeRoomForTheNextClient) {
  const auto listener = Listen(60s);  // the silent ones would hold their places all along
  std::vector<int> silent;
  for (int i = 0; i < 10; ++i) silent.push_back(Connect(path_));
  // The condition never holds, so this just runs the event loop for 200 ms and lets the listener
  // deal with the ten connections before the real client arrives.
  PumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(Exchange(path_, {0x8029, 0, 0, {}}), 0x8029 * 2);
  for (const int fd : silent) close(fd);
  EXPECT_EQ(handled_.size(), 1u);
}

TEST_F(ControlListenerTest, TakesOverAStaleSocketKeepsOtherFilesAndRemovesItsOwn) {
  {
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing a bound Unix socket leaves its file in place, so the next bind to this path would
    // fail unless the listener removes the file first.
    close(stale);  // left behind, as by a pet that was killed
  }
  {
    const auto listener = Listen();
    EXPECT_EQ(Exchange(path_, {0x8028, 0, 0, {}}), 0x8028 * 2);
  }
  EXPECT_FALSE(fs::exists(path_));

  std::ofstream(path_) << "not a socket";
  // Only a leftover socket may be replaced. An ordinary file under the same name makes the
  // constructor throw and must survive with its type unchanged.
  EXPECT_THROW(Listen(), HResultError);
  EXPECT_TRUE(fs::is_regular_file(path_));
  fs::remove(path_);

  // A listener that has since been replaced under the same name leaves the new socket alone.
  auto first = Listen();
  auto second = Listen();
  // The first listener goes away after the second has taken the path. If it removed the file by
  // name alone, the exchange below could not connect.
  first.reset();
  EXPECT_EQ(Exchange(path_, {0x8028, 0, 0, {}}), 0x8028 * 2);
}

}  // namespace
