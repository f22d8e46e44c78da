#pragma once
// One interactive pet per user session: a lock file held for the process's life, and the show
// socket on which the running pet hears a second start.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/control_frame.h"
#include "platform/local_request_server.h"

// $XDG_RUNTIME_DIR, else a private folder /tmp/Purrkey-<uid> (created 0700; refused when it
// belongs to someone else or others may enter it). Throws HResultError on failure.
std::filesystem::path RuntimeDirectory();

// The name after "Local\" of a session-wide object, as a path in the runtime directory.
std::filesystem::path SessionObjectPath(const std::string& name);

// A message posted between processes, in the control sockets' frame.
using PostedMessage = ControlFrame;

class InstanceLock {
 public:
  // Takes the lock on the named file in the runtime directory. Returns null when another process
  // holds it; throws HResultError when the file cannot be opened.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// Connects to the socket and posts one message; false when nobody takes it within a second.
bool PostToSocket(const std::filesystem::path& socketPath, const PostedMessage& message);

// Listens on a Unix socket (replacing a stale one) for posted messages from processes of the
// same user, and hands each one to the receiver on the UI thread (see LocalRequestServer).
class PostedMessageListener {
 public:
  using Receiver = std::function<void(const PostedMessage&)>;
  // Throws HResultError when the socket cannot be created.
  PostedMessageListener(std::filesystem::path socketPath, Receiver receiver);

 private:
  LocalRequestServer server_;
};
