/*
 * Carries one control frame to a listening Unix socket and, for a sent message, reads the
 * fixed-size reply. Both entry points open a fresh non-blocking socket and pass it to Deliver,
 * which connects and sends; SendControlFrame then goes on to receive. One deadline, computed at
 * the start, runs through each step, so a slow connect leaves less time for the rest.
 */
#include "platform/control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/file_descriptor.h"

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait forever". Fractions are cut
// off: 0.9 ms left gives 0, which only checks the socket.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for `events`; false at the deadline or on an error.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    // Computed anew on each turn, so a wait interrupted by signals does not outlast the deadline.
    const int left = MillisecondsLeft(deadline);
    const int ready = poll(&entry, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    // A hang-up or error reported without the wanted event counts as not ready.
    return ready > 0 && (entry.revents & events) != 0;
  }
}

// A listener whose backlog is full answers EAGAIN; it is tried again until the deadline.
bool Connect(int fd, const std::filesystem::path& path, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The terminating NUL must fit too, so a path exactly as long as sun_path is refused.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Repeats `step` (one send or receive of what is left after `done` bytes) until `size` bytes have
// moved, waiting for `events` whenever the socket has no room or no data yet.
template <typename Step>
bool TransferAll(int fd, std::size_t size, short events, Clock::time_point deadline, Step step) {
  // The step is tried first and poll() is used only after EAGAIN. A result of 0, which for recv
  // means the peer has closed, fails the transfer even if some bytes have arrived.
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = step(done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && WaitReady(fd, events, deadline)) continue;
    return false;
  }
  return true;
}

bool SendAll(int fd, const std::vector<std::uint8_t>& data, Clock::time_point deadline) {
  return TransferAll(fd, data.size(), POLLOUT, deadline, [&](std::size_t done) {
    // Without MSG_NOSIGNAL, a listener that closes early would raise SIGPIPE, which by default
    // ends the process; this way send just fails.
    return send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
  });
}

bool ReceiveAll(int fd, std::uint8_t* data, std::size_t size, Clock::time_point deadline) {
  return TransferAll(fd, size, POLLIN, deadline, [&](std::size_t done) { return recv(fd, data + done, size - done, 0); });
}

bool Deliver(const FileDescriptor& fd, const std::filesystem::path& socketPath, const ControlFrame& frame,
             Clock::time_point deadline) {
  return fd.get() >= 0 && Connect(fd.get(), socketPath, deadline) &&
         SendAll(fd.get(), EncodeControlFrame(frame), deadline);
}

// Non-blocking, since a blocking connect, send or recv could wait past the deadline.
int NewClientSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

}  // namespace

std::string PetControlSocketName(std::uint64_t petWindow) { return "Purrkey-" + std::to_string(petWindow) + ".ctl"; }

std::string SettingsControlSocketName(pid_t settingsProcess) {
  return "Purrkey.Settings-" + std::to_string(settingsProcess) + ".ctl";
}

std::optional<std::int64_t> SendControlFrame(const std::filesystem::path& socket, const ControlFrame& frame,
                                             std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  const FileDescriptor fd(NewClientSocket());
  std::array<std::uint8_t, kControlReplySize> reply{};
  if (!Deliver(fd, socket, frame, deadline) || !ReceiveAll(fd.get(), reply.data(), reply.size(), deadline))
    return std::nullopt;
  return DecodeControlReply(reply);
}

bool PostControlFrame(const std::filesystem::path& socket, const ControlFrame& frame,
                      std::chrono::milliseconds timeout) {
  const FileDescriptor fd(NewClientSocket());
  // True means the whole frame was handed to the socket, not that the listener has read or
  // accepted it.
  return Deliver(fd, socket, frame, Clock::now() + timeout);
}
