#include "platform/control_listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "pet/base/hresult.h"

namespace {

// Connections accepted in one wake-up, so a flood of them cannot hold the thread either.
constexpr int kAcceptsPerWake = 32;

sockaddr_un SocketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) ThrowHResult(HResultFromErrno(ENAMETOOLONG));
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// A socket left by a pet that did not close is replaced; any other file keeps its name.
void RemoveStaleSocket(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return;
  if (!S_ISSOCK(status.st_mode)) ThrowHResult(HResultFromErrno(EEXIST));
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowHResult(HResultFromErrno());
}

std::optional<pid_t> SameUserPeer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != geteuid())
    return std::nullopt;
  return credentials.pid;
}

}  // namespace

struct ControlListener::Connection {
  Connection(int socket, pid_t peerProcess) : fd(socket), peer(peerProcess) { data.reserve(kControlHeaderSize); }
  ~Connection() {
    // Destroyed from its own notifier's or timer's signal, so both go later, switched off now.
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
    deadline->stop();
    deadline.release()->deleteLater();
    close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const int fd;
  const pid_t peer;
  std::vector<std::uint8_t> data;
  std::size_t wanted = kControlHeaderSize;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> deadline;
};

ControlListener::ControlListener(std::filesystem::path socketPath, Replies replies, Handler handler, Limits limits)
    : path_(std::move(socketPath)), replies_(replies), handler_(std::move(handler)), limits_(limits) {
  const sockaddr_un address = SocketAddress(path_);
  RemoveStaleSocket(path_);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) ThrowHResult(HResultFromErrno());
  struct stat status {};
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path_.c_str(), 0600) != 0 || stat(path_.c_str(), &status) != 0 || listen(fd_, 16) != 0) {
    const int error = errno;
    close(fd_);
    ThrowHResult(HResultFromErrno(error));
  }
  inode_ = status.st_ino;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { AcceptPending(); });
}

ControlListener::~ControlListener() {
  connections_.clear();
  notifier_.reset();
  close(fd_);
  // Only our own socket: a pet started since may have replaced it.
  struct stat status {};
  if (lstat(path_.c_str(), &status) == 0 && status.st_ino == inode_) unlink(path_.c_str());
}

void ControlListener::AcceptPending() {
  for (int i = 0; i < kAcceptsPerWake; ++i) {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const std::optional<pid_t> peer = SameUserPeer(client);
    if (!peer) {
      close(client);
      continue;
    }
    while (connections_.size() >= limits_.maxConnections) Finish(*connections_.front(), 0);
    auto connection = std::make_unique<Connection>(client, *peer);
    Connection* raw = connection.get();
    connection->notifier = std::make_unique<QSocketNotifier>(client, QSocketNotifier::Read);
    QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, [this, raw] { ReadFrom(*raw); });
    connection->deadline = std::make_unique<QTimer>();
    connection->deadline->setSingleShot(true);
    QObject::connect(raw->deadline.get(), &QTimer::timeout, [this, raw] { Finish(*raw, 0); });
    connection->deadline->start(limits_.requestDeadline);
    connections_.push_back(std::move(connection));
    ReadFrom(*raw);  // a request usually arrives with its connection
  }
}

void ControlListener::ReadFrom(Connection& connection) {
  for (;;) {
    const std::size_t have = connection.data.size();
    connection.data.resize(connection.wanted);
    const ssize_t n = recv(connection.fd, connection.data.data() + have, connection.wanted - have, MSG_DONTWAIT);
    connection.data.resize(have + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) return Finish(connection, 0);  // closed before the request was whole
    if (connection.data.size() < connection.wanted) continue;
    if (connection.wanted == kControlHeaderSize) {
      const std::optional<std::uint32_t> byteCount =
          ControlFrameByteCount(std::span<const std::uint8_t, kControlHeaderSize>(connection.data.data(), kControlHeaderSize));
      if (!byteCount) return Finish(connection, 0);
      connection.wanted += *byteCount;
      if (*byteCount != 0) continue;
    }
    // Out of the list first: whatever the handler does, this request is answered exactly once.
    const std::unique_ptr<Connection> done = Take(connection);
    done->notifier->setEnabled(false);
    done->deadline->stop();
    const Replies replies = replies_;
    const std::int64_t result = handler_(ControlRequest{*DecodeControlFrame(done->data), done->peer});
    return Reply(*done, replies, result);
  }
}

std::unique_ptr<ControlListener::Connection> ControlListener::Take(const Connection& connection) {
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->get() != &connection) continue;
    std::unique_ptr<Connection> taken = std::move(*it);
    connections_.erase(it);
    return taken;
  }
  return nullptr;
}

void ControlListener::Reply(const Connection& connection, Replies replies, std::int64_t result) {
  if (replies != Replies::kSent) return;
  const auto reply = EncodeControlReply(result);
  // A fresh connection always has room for eight bytes; a peer that left simply misses them.
  send(connection.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void ControlListener::Finish(Connection& connection, std::int64_t result) {
  if (const std::unique_ptr<Connection> done = Take(connection)) Reply(*done, replies_, result);
}
