// Requests on the pet's local sockets are read as their bytes arrive: a client that drips its
// request or says nothing holds neither the UI thread nor more than a few descriptors.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/instance.h"
#include "platform/local_request_server.h"
#include "tests/app/skin_dialog_fixture.h"

namespace {

using namespace std::chrono_literals;

std::filesystem::path UniqueSocketPath(const char* name) {
  return SessionObjectPath(std::string(name) + "-" + std::to_string(getpid()) + ".sock");
}

PostedMessage Message(std::uint32_t number) {
  PostedMessage message;
  message.message = number;
  return message;
}

// Sockets only: Qt may open other descriptors (timers, wake-ups) at any time.
std::size_t OpenSockets() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    count += std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:");
  }
  return count;
}

// Connects without waiting for the server to accept; -1 when its queue is full.
int ConnectWithoutWaiting(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

TEST(PostedMessageListener, ASenderDrippingItsRequestNeitherHoldsTheThreadNorOthersBack) {
  WidgetApplication();
  const std::filesystem::path path = UniqueSocketPath("drip");
  std::vector<std::uint32_t> received;
  PostedMessageListener listener(path, [&](const PostedMessage& message) { received.push_back(message.message); });

  // A whole, valid request, one byte every 200 ms: far longer than any request may take.
  std::atomic<bool> connected = false, cutOff = false, done = false;
  std::thread drip([&] {
    const int fd = ConnectLocalSocket(path);
    connected = fd >= 0;
    for (const std::uint8_t byte : EncodeControlFrame(Message(1))) {
      if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1) {
        cutOff = true;
        break;
      }
      std::this_thread::sleep_for(200ms);
    }
    close(fd);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return connected.load(); }));
  PumpUntil([] { return false; }, 300ms);  // the drip is accepted first

  ASSERT_TRUE(PostToSocket(path, Message(2)));
  EXPECT_TRUE(PumpUntil([&] { return !received.empty(); }, 3s));
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 20s));
  drip.join();
  EXPECT_TRUE(cutOff) << "the dripping request outlived its deadline";
  EXPECT_EQ(received, std::vector<std::uint32_t>{2}) << "only the quick request is handed over";
}

TEST(PostedMessageListener, SilentClientsTakeFewDescriptorsAndTheirTurnEnds) {
  WidgetApplication();
  const std::filesystem::path path = UniqueSocketPath("silent");
  std::vector<std::uint32_t> received;
  PostedMessageListener listener(path, [&](const PostedMessage& message) { received.push_back(message.message); });
  const std::size_t before = OpenSockets();
  std::vector<int> silent;
  for (int i = 0; i < 12; ++i)
    if (const int fd = ConnectWithoutWaiting(path); fd >= 0) silent.push_back(fd);
  ASSERT_EQ(silent.size(), 12u);
  PumpUntil([] { return false; }, 300ms);
  EXPECT_LE(OpenSockets(), before + silent.size() + 8) << "at most eight connections are read at once";

  ASSERT_TRUE(PostToSocket(path, Message(3)));  // queued behind the silent ones
  EXPECT_TRUE(PumpUntil([&] { return !received.empty(); }, 10s));
  EXPECT_EQ(received, std::vector<std::uint32_t>{3});
  for (const int fd : silent) close(fd);
}

}  // namespace
