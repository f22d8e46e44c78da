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

#include "platform/local_request_server.h"

// $XDG_RUNTIME_DIR, else a private folder /tmp/Purrkey-<uid> (created 0700; refused when it
// belongs to someone else or others may enter it). Throws HResultError on failure.
std::filesystem::path RuntimeDirectory();

// The name after "Local\" of a session-wide object, as a path in the runtime directory.
std::filesystem::path SessionObjectPath(const std::string& name);

// A message posted between processes: message, 0, wParam, lParam, byte count, bytes (little-endian).
struct PostedMessage {
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> EncodePostedMessage(const PostedMessage& message);

// Fixed part of the encoding; the bytes follow it.
constexpr std::size_t kPostedMessageHeaderSize = 28;

// Decodes a complete request; nullopt when it is short, longer than its byte count says, or its
// reserved word is not 0.
std::optional<PostedMessage> DecodePostedMessage(const std::vector<std::uint8_t>& data);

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

// Connects to the socket and posts one message; false when nobody listens.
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
