/*
 * Carries out one blocking exchange per connection on a Unix stream socket. RequestOverSocket
 * sends an encoded message and reads an eight-byte reply, while ListeningProcess only connects and
 * asks the kernel who is at the other end. The socket itself is non-blocking: a call that cannot
 * proceed returns at once, and WaitFor then polls for the time that is left. The deadline is one
 * fixed point on the steady clock passed to each step, so time spent connecting is no longer
 * available for sending or receiving.
 */
#include "settings/link/control_socket_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Owns the descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice. The descriptor is negative when socket() failed, which
// Connect tests first.
class Socket {
 public:
  Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits until the socket is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Rounded up, so 0.3 ms left becomes a 1 ms poll instead of an early timeout. It is recomputed
    // on each pass, so a signal does not restart the full wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // A hang-up or error also counts as ready, because the caller's next send, recv or SO_ERROR
    // query reports what really happened.
    return (entry.revents & events) != 0 || (entry.revents & (POLLHUP | POLLERR)) != 0;
  }
}

bool Connect(const Socket& socket, const std::filesystem::path& path, Clock::time_point deadline) {
  if (socket.get() < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The path needs room for its terminating zero, which the memcpy below copies too; a path that
  // exactly fills sun_path is refused.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  // A listener whose backlog is full answers EAGAIN; that is a pet not taking requests.
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // A connect interrupted by a signal carries on in the background, so it is treated like
  // EINPROGRESS: wait until the socket is writable, then read the outcome from SO_ERROR.
  if (errno != EINPROGRESS && errno != EINTR) return false;
  if (!WaitFor(socket.get(), POLLOUT, deadline)) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool SendAll(int fd, const std::vector<std::uint8_t>& data, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE result; otherwise SIGPIPE would by default
    // end the process.
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReceiveAll(int fd, std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = recv(fd, data + done, size - done, 0);
    // A result of 0 means the peer closed the stream. It falls through to the last branch, so a
    // reply cut short is a failure and not a partial value.
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::int64_t> RequestOverSocket(const std::filesystem::path& path, const PostedMessage& request,
                                              std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  Socket socket;
  if (!Connect(socket, path, deadline) || !SendAll(socket.get(), EncodePostedMessage(request), deadline))
    return std::nullopt;
  std::uint8_t reply[8];
  if (!ReceiveAll(socket.get(), reply, sizeof reply, deadline)) return std::nullopt;
  std::uint64_t value = 0;
  // The reply is little-endian whatever the host's byte order: bytes 2C 01 followed by six zeros
  // give 0x2C + 0x100 = 300.
  for (int i = 0; i < 8; ++i) value |= std::uint64_t{reply[i]} << (8 * i);
  return static_cast<std::int64_t>(value);
}

std::optional<pid_t> ListeningProcess(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
  Socket socket;
  if (!Connect(socket, path, Clock::now() + timeout)) return std::nullopt;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  if (credentials.uid != getuid() || credentials.pid <= 0) return std::nullopt;
  return credentials.pid;
}
