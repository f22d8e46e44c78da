/*
 * Listens on a Unix socket and hands each complete frame to a callback, driven by Qt's event loop.
 * AcceptPending checks the peer and gives each connection its own notifier and timer; ReadFrom
 * collects bytes over as many wake-ups as needed. Whether a connection completes, fails or times
 * out, it ends in Drop, which releases its descriptor and list entry. No reply is written.
 */
#include "platform/control_receiver.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "pet/base/hresult.h"

struct ControlReceiver::Connection {
  int fd = -1;
  std::vector<std::uint8_t> data;
  std::size_t expected = kControlHeaderSize;  // the whole frame once its header is in
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> deadline;
};

ControlReceiver::ControlReceiver(std::filesystem::path socketPath, PeerCheck acceptPeer, Receiver receiver)
    : path_(std::move(socketPath)), acceptPeer_(std::move(acceptPeer)), receiver_(std::move(receiver)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path_.string();
  if (text.size() >= sizeof address.sun_path) ThrowHResult(HResultFromErrno(ENAMETOOLONG));
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) ThrowHResult(HResultFromErrno());
  // A socket file left at this path would make bind fail with EADDRINUSE.
  unlink(path_.c_str());
  // The mode is set before listen, so nobody can connect while the file still has its default
  // permissions.
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path_.c_str(), 0600) != 0 || listen(fd_, kMaxConnections) != 0) {
    // Saved first, because close and unlink may overwrite errno.
    const int error = errno;
    close(fd_);
    fd_ = -1;
    unlink(path_.c_str());
    ThrowHResult(HResultFromErrno(error));
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { AcceptPending(); });
}

ControlReceiver::~ControlReceiver() {
  while (!connections_.empty()) Drop(connections_.front().get());
  // Removed before the descriptor is closed, so it does not watch a closed or reused number.
  notifier_.reset();
  if (fd_ >= 0) {
    close(fd_);
    unlink(path_.c_str());
  }
}

void ControlReceiver::AcceptPending() {
  for (;;) {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;  // nothing more waiting (or a transient failure: the next wake-up retries)
    ucred peer{};
    socklen_t length = sizeof peer;
    // Order matters: the credentials mean something only once getsockopt has succeeded, and
    // acceptPeer_ is asked only about processes of the same user.
    const bool known = getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid() &&
                       acceptPeer_(peer.pid);
    // A connection over the limit is closed at once instead of waiting for a free place.
    if (!known || static_cast<int>(connections_.size()) >= kMaxConnections) {
      close(client);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    Connection* raw = connection.get();
    raw->fd = client;
    raw->notifier = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
    // The raw pointer holds as long as the connection is listed; Drop silences notifier and timer
    // before freeing it.
    connect(raw->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { ReadFrom(raw); });
    raw->deadline = std::make_unique<QTimer>();
    raw->deadline->setSingleShot(true);
    connect(raw->deadline.get(), &QTimer::timeout, this, [this, raw] { Drop(raw); });
    raw->deadline->start(kRequestDeadline);
    connections_.push_back(std::move(connection));
  }
}

void ControlReceiver::ReadFrom(Connection* connection) {
  std::uint8_t chunk[512];
  while (connection->data.size() < connection->expected) {
    // Asking for no more than is missing makes the size stop at exactly kControlHeaderSize, where
    // the header is examined once.
    const std::size_t wanted = connection->expected - connection->data.size();
    const ssize_t n = recv(connection->fd, chunk, std::min(wanted, sizeof chunk), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;  // the rest comes later, within the deadline
    if (n <= 0) {
      Drop(connection);
      return;
    }
    connection->data.insert(connection->data.end(), chunk, chunk + n);
    if (connection->data.size() == kControlHeaderSize) {
      const std::optional<std::uint32_t> count =
          ControlFrameByteCount(std::span<const std::uint8_t, kControlHeaderSize>(connection->data.data(), kControlHeaderSize));
      if (!count) {
        Drop(connection);
        return;
      }
      // With a count of 0 this stays at 28 and the loop ends; with 1000 it becomes 1028, and the
      // rest is read in chunks of up to 512 bytes.
      connection->expected = kControlHeaderSize + *count;
    }
  }
  const std::optional<ControlFrame> frame = DecodeControlFrame(connection->data);
  // Decoded before this, as Drop frees the data, and delivered after it, so the connection's place
  // is free while the receiver runs.
  Drop(connection);
  if (frame) receiver_(*frame);
}

void ControlReceiver::Drop(Connection* connection) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->get() != connection) continue;
    // Either may be the object whose signal is running now.
    connection->notifier->setEnabled(false);
    connection->notifier.release()->deleteLater();
    connection->deadline->stop();
    connection->deadline.release()->deleteLater();
    close(connection->fd);
    // Frees the connection: callers must not use the pointer after Drop.
    connections_.erase(it);
    return;
  }
}
