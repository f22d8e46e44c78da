#pragma once
// The listening end of a control socket, run on the UI thread's event loop. Connections are
// accepted and read without blocking; a request must arrive whole within one deadline from its
// accept, and only a few connections are kept open at a time (a new one closes the oldest), so
// no client, however slow or silent, holds up the thread or the next client for long.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>

#include "platform/control_frame.h"

class QSocketNotifier;

class ControlListener {
 public:
  // Sent messages are answered with the handler's result (0 for a malformed or late request);
  // posted ones are not answered.
  enum class Replies { kSent, kPosted };
  struct Limits {
    std::chrono::milliseconds requestDeadline{1000};
    std::size_t maxConnections = 8;
  };
  // Called once per complete, well-formed request, from a connection of the same user. It must
  // not destroy the listener.
  using Handler = std::function<std::int64_t(const ControlRequest&)>;

  // Listens on `socketPath` (0600), replacing a stale socket left there. Throws HResultError
  // when the socket cannot be created, or when something other than a socket has the name.
  ControlListener(std::filesystem::path socketPath, Replies replies, Handler handler, Limits limits);
  ~ControlListener();  // closes every connection and removes the socket
  ControlListener(const ControlListener&) = delete;
  ControlListener& operator=(const ControlListener&) = delete;

  std::size_t OpenConnections() const { return connections_.size(); }

 private:
  struct Connection;
  using Connections = std::list<std::unique_ptr<Connection>>;

  void AcceptPending();
  void ReadFrom(Connection& connection);
  // Closes the connection, answering `result` on a socket of sent messages.
  void Finish(Connection& connection, std::int64_t result);
  std::unique_ptr<Connection> Take(const Connection& connection);
  static void Reply(const Connection& connection, Replies replies, std::int64_t result);

  const std::filesystem::path path_;
  const Replies replies_;
  const Handler handler_;
  const Limits limits_;
  int fd_ = -1;
  ino_t inode_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  Connections connections_;  // oldest first
};
