/*
 * Runs a small Unix socket server on a thread of its own, so that a test can act as a client
 * against it. Each connection carries one request: the header is read, then the body it announces,
 * and the decoded frame is recorded before the answer function sees it. A result is sent back and
 * the connection closed, while a missing result leaves the connection open until destruction. The
 * request list is shared with the test under a mutex. The answer function runs on the server
 * thread, so whatever it shares with the test needs its own protection.
 */
#pragma once
// A stand-in for the pet's control socket: answers each request with what the test's function
// returns (or nothing, to stall), and keeps the requests it saw.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/control_frame.h"

class FakePetSocket {
 public:
  // nullopt: read the request and never answer (the client must give up on its own).
  using Answer = std::function<std::optional<std::int64_t>(const ControlFrame&)>;

  // The socket listens before the thread starts, so a client can connect as soon as the
  // constructor returns.
  FakePetSocket(std::filesystem::path path, Answer answer) : path_(std::move(path)), answer_(std::move(answer)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0)
      throw std::runtime_error("fake pet socket");
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakePetSocket() {
    stop_ = true;
    // Wakes the thread out of accept4. The descriptor is closed only after the join, since the
    // thread uses it until then.
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
    // Needs no lock, as the only other user of this list was the joined thread.
    for (int client : stalled_) close(client);
    std::filesystem::remove(path_);
  }

  std::vector<ControlFrame> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::vector<std::uint8_t> data(kControlHeaderSize);
      if (!ReadAll(client, data.data(), data.size())) {
        close(client);
        continue;
      }
      const auto count = ControlFrameByteCount(std::span<const std::uint8_t, kControlHeaderSize>(data.data(), kControlHeaderSize));
      data.resize(kControlHeaderSize + count.value_or(0));
      ReadAll(client, data.data() + kControlHeaderSize, data.size() - kControlHeaderSize);
      const std::optional<ControlFrame> frame = DecodeControlFrame(data);
      if (!frame) {
        close(client);
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(*frame);
      }
      const std::optional<std::int64_t> result = answer_(*frame);
      if (!result) {
        // Closing it would end the client's wait with an end of stream instead of silence.
        stalled_.push_back(client);
        continue;
      }
      const auto reply = EncodeControlReply(*result);
      // Without MSG_NOSIGNAL, a client that has already given up could end the test program with
      // SIGPIPE.
      send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  static bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
    // One recv may deliver only part of the data.
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = recv(fd, data + done, size - done, 0);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::filesystem::path path_;
  Answer answer_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<ControlFrame> requests_;
  std::vector<int> stalled_;
};

// The packed reply of an id read: the three characters at the offset, low byte first.
inline std::int64_t PackedIdAt(const std::string& id, std::uint64_t offset) {
  // For "classic", offset 0 gives 0x616C63 and offset 6 just 0x63; from offset 7 on the result is
  // 0.
  std::int64_t packed = 0;
  for (std::uint64_t i = 0; i < 3 && offset + i < id.size(); ++i)
    packed |= static_cast<std::int64_t>(static_cast<unsigned char>(id[offset + i])) << (8 * i);
  return packed;
}
