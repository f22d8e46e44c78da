/*
 * Checks both ends of the control socket protocol: the byte layout of requests and replies, the
 * limits on command texts, and the client that sends one request and waits for its answer. The
 * codec tests work on byte vectors alone. The client tests start a OneShotListener, which accepts
 * one connection on a Unix socket in a temporary folder and hands it to a lambda on its own
 * thread. Data the lambda shares with a test may be read once the listener's destructor has joined
 * that thread.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <thread>

#include "platform/control_client.h"
#include "platform/control_frame.h"
#include "temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ControlFrame, EncodesTheWireLayoutLittleEndian) {
  // The values make each field's place and byte order visible: the 32-bit message, a zero word,
  // 64-bit wParam and lParam, then the byte count, 28 bytes of header in all. The -2 comes out as
  // FE followed by seven FF, which pins the sign extension.
  const ControlFrame frame{control_message::kCopyData, 0x0102030405060708ull, -2, {0xAA, 0xBB}};
  const Bytes expected{0x4A, 0,    0,    0,    0,    0,    0,    0,    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02,
                       0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2,    0,    0,    0,    0xAA, 0xBB};
  EXPECT_EQ(EncodeControlFrame(frame), expected);
  EXPECT_EQ(DecodeControlFrame(expected), frame);
}

TEST(ControlFrame, RefusesFramesThatAreNotExactlyOneRequest) {
  const Bytes good = EncodeControlFrame({control_message::kPetState, 0, 0, {1, 2, 3}});
  // Byte 5 lies in the zero word after the message, at offsets 4 to 7. A decoder that ignored that
  // word would accept this frame.
  Bytes reserved = good;
  reserved[5] = 1;
  // The encoder does not enforce the size limit, so it can build the frame that the decoder must
  // refuse. The last check of this test shows that exactly kControlMaxBytes still passes.
  Bytes oversized = EncodeControlFrame({control_message::kCopyData, 0, 1, Bytes(kControlMaxBytes + 1, 'a')});
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"header cut short", Bytes(good.begin(), good.begin() + kControlHeaderSize - 1)},
      {"bytes cut short", Bytes(good.begin(), good.end() - 1)},
      {"trailing byte", [&] { Bytes b = good; b.push_back(0); return b; }()},
      {"reserved word set", reserved},
      {"more bytes than allowed", oversized},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeControlFrame(c.data), std::nullopt) << c.name;
  EXPECT_TRUE(DecodeControlFrame(EncodeControlFrame({control_message::kCopyData, 0, 1, Bytes(kControlMaxBytes, 'a')})));
}

TEST(ControlFrame, RepliesAndCopyDataTexts) {
  // Negative results are ordinary values, so a failed decode has to be told apart by nullopt and
  // not by -1.
  for (const std::int64_t value : {std::int64_t{0}, std::int64_t{0x20}, std::int64_t{-1}, INT64_MIN})
    EXPECT_EQ(DecodeControlReply(EncodeControlReply(value)), value);
  EXPECT_EQ(EncodeControlReply(0x1234)[0], 0x34);
  EXPECT_EQ(CopyDataBytes(u"1"), (Bytes{'1', 0, 0, 0}));
  // Texts travel as UTF-16, low byte first, with a two-byte terminator: U+732B becomes 2B 73 00
  // 00.
  EXPECT_EQ(CopyDataBytes(u"\u732b"), (Bytes{0x2B, 0x73, 0, 0}));
  const ControlFrame frame = CopyDataFrame(77, control_command::kApplySkin, u"a|a|1");
  EXPECT_EQ(frame.message, control_message::kCopyData);
  EXPECT_EQ(frame.wParam, 77u);
  // The command number travels in lParam. The five characters of the text plus the terminator make
  // six units, hence the 12 bytes expected below.
  EXPECT_EQ(frame.lParam, 13);
  EXPECT_EQ(frame.bytes.size(), 12u);
}

TEST(ControlFrame, LongestCommandTexts) {
  // Commands without an entry give nullopt: 3 inside the range, and 0, 16 and -1 outside it. The
  // other limits differ by command, so a new command needs its own row here.
  const std::pair<std::int64_t, std::optional<std::uint32_t>> cases[] = {
      {1, 192}, {2, 192}, {3, std::nullopt}, {4, 192}, {11, 192}, {12, 220},
      {13, 480}, {14, 192}, {15, 192}, {0, std::nullopt}, {16, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [command, longest] : cases) EXPECT_EQ(LongestCommandBytes(command), longest) << command;
}

// A listener that accepts one connection and does what the test says with it.
class OneShotListener {
 public:
  explicit OneShotListener(std::function<void(int)> serve) {
    folder_ = MakeTempFolder("purrkey-control-client");
    path_ = folder_ / "test.ctl";
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
    // The lambda is moved into the thread, so it outlives the constructor's parameter. What it
    // captures by reference must outlive this object.
    thread_ = std::thread([this, serve = std::move(serve)] {
      const int client = accept(fd_, nullptr, nullptr);
      if (client >= 0) serve(client);
      close(client);
    });
  }
  ~OneShotListener() {
    // Shutting the socket down wakes a thread still blocked in accept, as when no client ever
    // came. Without it the join below could wait forever, and the descriptor is closed after the
    // join because the thread uses it.
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
    std::filesystem::remove_all(folder_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path folder_, path_;
  int fd_ = -1;
  std::thread thread_;
};

Bytes ReadRequest(int client) {
  Bytes data(kControlHeaderSize);
  // MSG_WAITALL waits for the full header even if it arrives in pieces. Requests without bytes end
  // there, so this reads them whole.
  EXPECT_EQ(recv(client, data.data(), data.size(), MSG_WAITALL), static_cast<ssize_t>(data.size()));
  return data;
}

TEST(ControlClient, SendsOneRequestAndReadsItsResult) {
  // Written on the listener's thread. The inner block ends before the comparison so that the join
  // comes first.
  Bytes received;
  {
    OneShotListener listener([&](int client) {
      received = ReadRequest(client);
      const auto reply = EncodeControlReply(-5);
      send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    });
    EXPECT_EQ(SendControlFrame(listener.path(), {control_message::kPetState, 0, 0, {}}, std::chrono::seconds(5)), -5);
  }
  EXPECT_EQ(received, EncodeControlFrame({control_message::kPetState, 0, 0, {}}));
}

TEST(ControlClient, FailsWithoutListenerShortReplyOrWithinTheDeadline) {
  EXPECT_EQ(SendControlFrame("/nonexistent/purrkey.ctl", {}, std::chrono::milliseconds(100)), std::nullopt);
  EXPECT_FALSE(PostControlFrame("/nonexistent/purrkey.ctl", {}, std::chrono::milliseconds(100)));
  {
    OneShotListener listener([](int client) {
      ReadRequest(client);
      // Three bytes and then a close: the client must report a failure instead of a result made
      // from a partial reply.
      send(client, "\1\0\0", 3, MSG_NOSIGNAL);
    });
    EXPECT_EQ(SendControlFrame(listener.path(), {}, std::chrono::seconds(5)), std::nullopt);
  }
  // A reply dripped a byte at a time, each well inside the timeout, still has to arrive whole
  // before the one deadline of the exchange.
  std::atomic<bool> stop = false;
  OneShotListener dripping([&](int client) {
    ReadRequest(client);
    // Bytes go out at about 0, 150 and 300 ms, so at most three have arrived when the 400 ms run
    // out. A timeout restarted by each byte would never expire here.
    for (std::size_t i = 0; i < kControlReplySize && !stop; ++i) {
      send(client, "\0", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  });
  EXPECT_EQ(SendControlFrame(dripping.path(), {}, std::chrono::milliseconds(400)), std::nullopt);
  // Lets the dripping loop end early. The flag is declared before the listener, so it still exists
  // while the destructor joins the thread.
  stop = true;
}

}  // namespace
