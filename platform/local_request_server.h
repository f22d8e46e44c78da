#pragma once
// A Unix stream socket on which processes of this user send one request per connection (and may
// get one reply). Requests are read without blocking as their bytes arrive, on the UI thread: no
// client, however slow or silent, holds the thread. Each request has one deadline for all of its
// bytes, and only so many connections are open at once: a new one closes the oldest.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QSocketNotifier;

struct LocalRequestLimits {
  std::chrono::milliseconds deadline{1000};  // from accepting a connection to its last byte
  std::size_t maxConnections = 8;
};

// How long requests are: a fixed header, from which the whole length follows.
struct LocalRequestFraming {
  std::size_t headerBytes = 0;
  // The whole request's length in bytes given its header; nullopt refuses the request unread.
  std::function<std::optional<std::size_t>(std::span<const std::uint8_t> header)> requestBytes;
};

struct LocalRequest {
  std::vector<std::uint8_t> bytes;  // the whole request
  pid_t peerProcess = 0;
};

// A stream socket connected to the server at `socketPath`, or -1 with errno set.
int ConnectLocalSocket(const std::filesystem::path& socketPath);

class LocalRequestServer {
 public:
  // The reply to send back before the connection is closed, if any.
  using Handler = std::function<std::optional<std::vector<std::uint8_t>>(const LocalRequest&)>;

  // Listens on `socketPath` (0600, replacing a stale socket). Throws HResultError on failure, and
  // when a file other than a socket has the name. Removes the socket when destroyed.
  LocalRequestServer(std::filesystem::path socketPath, LocalRequestFraming framing, Handler handler,
                     LocalRequestLimits limits = {});
  ~LocalRequestServer();
  LocalRequestServer(const LocalRequestServer&) = delete;
  LocalRequestServer& operator=(const LocalRequestServer&) = delete;

 private:
  struct Connection;

  void AcceptWaiting();
  void ReadFrom(std::uint64_t id);
  void Drop(std::uint64_t id);

  std::filesystem::path path_;
  LocalRequestFraming framing_;
  Handler handler_;
  LocalRequestLimits limits_;
  int fd_ = -1;
  ino_t inode_ = 0;
  std::unique_ptr<QSocketNotifier> listening_;
  std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;
  std::uint64_t nextId_ = 0;
};
