#include "platform/local_request_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "pet/base/hresult.h"

struct LocalRequestServer::Connection {
  int fd = -1;
  pid_t peer = 0;
  std::vector<std::uint8_t> bytes;
  std::size_t expected = 0;  // the header's length until the header is in
  QSocketNotifier* readable = nullptr;  // deleted later: it may be the one signalling
};

namespace {

bool FillSocketAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// Processes of this user only; others are not even read from.
std::optional<pid_t> SameUserPeer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != getuid())
    return std::nullopt;
  return credentials.pid;
}

// A socket left by a process that did not close is replaced; any other file keeps its name.
void RemoveStaleSocket(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return;
  if (!S_ISSOCK(status.st_mode)) ThrowHResult(HResultFromErrno(EEXIST));
  if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowHResult(HResultFromErrno());
}

// Connections taken in one wake-up, so that a flood of them cannot hold the thread either.
constexpr int kAcceptsPerWake = 32;

}  // namespace

int ConnectLocalSocket(const std::filesystem::path& socketPath) {
  sockaddr_un address;
  if (!FillSocketAddress(socketPath, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

LocalRequestServer::LocalRequestServer(std::filesystem::path socketPath, LocalRequestFraming framing,
                                       Handler handler, LocalRequestLimits limits)
    : path_(std::move(socketPath)), framing_(std::move(framing)), handler_(std::move(handler)), limits_(limits) {
  sockaddr_un address;
  if (!FillSocketAddress(path_, address)) ThrowHResult(HResultFromErrno(ENAMETOOLONG));
  RemoveStaleSocket(path_);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) ThrowHResult(HResultFromErrno());
  struct stat status {};
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path_.c_str(), 0600) != 0 || stat(path_.c_str(), &status) != 0 || listen(fd_, 16) != 0) {
    const int error = errno;
    close(fd_);
    fd_ = -1;
    ThrowHResult(HResultFromErrno(error));
  }
  inode_ = status.st_ino;
  listening_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(listening_.get(), &QSocketNotifier::activated, [this] { AcceptWaiting(); });
}

LocalRequestServer::~LocalRequestServer() {
  listening_.reset();
  for (auto& [id, connection] : connections_) {
    delete connection->readable;
    close(connection->fd);
  }
  close(fd_);
  // Only our own socket: a process started since may have taken the name.
  struct stat status {};
  if (lstat(path_.c_str(), &status) == 0 && status.st_ino == inode_) unlink(path_.c_str());
}

void LocalRequestServer::AcceptWaiting() {
  for (int accepted = 0; accepted < kAcceptsPerWake; ++accepted) {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors or memory: try again a little later rather than spin.
        listening_->setEnabled(false);
        QTimer::singleShot(100, listening_.get(), [this] { listening_->setEnabled(true); });
      }
      return;  // nothing waiting
    }
    const std::optional<pid_t> peer = SameUserPeer(client);
    if (!peer) {
      close(client);
      continue;
    }
    // Full: the connection that has held its place longest without a whole request gives it up,
    // so silent clients cannot keep the next one waiting.
    while (connections_.size() >= limits_.maxConnections) Drop(connections_.begin()->first);
    const std::uint64_t id = nextId_++;
    auto connection = std::make_unique<Connection>();
    connection->fd = client;
    connection->peer = *peer;
    connection->expected = framing_.headerBytes;
    connection->readable = new QSocketNotifier(client, QSocketNotifier::Read);
    QObject::connect(connection->readable, &QSocketNotifier::activated, [this, id] { ReadFrom(id); });
    // The notifier is the timer's context: once the connection is gone the deadline is too.
    QTimer::singleShot(limits_.deadline, connection->readable, [this, id] { Drop(id); });
    connections_.emplace(id, std::move(connection));
    ReadFrom(id);  // a request usually arrives with its connection
  }
}

void LocalRequestServer::ReadFrom(std::uint64_t id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& connection = *found->second;
  while (connection.bytes.size() < connection.expected) {
    const std::size_t have = connection.bytes.size();
    connection.bytes.resize(connection.expected);
    const ssize_t n = recv(connection.fd, connection.bytes.data() + have, connection.expected - have, 0);
    connection.bytes.resize(have + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
    if (n <= 0) return Drop(id);                                     // ended or failed before the whole request
    if (connection.bytes.size() == framing_.headerBytes && connection.expected == framing_.headerBytes) {
      const std::optional<std::size_t> length = framing_.requestBytes(connection.bytes);
      if (!length || *length < framing_.headerBytes) return Drop(id);
      connection.expected = *length;
    }
  }
  connection.readable->setEnabled(false);  // answered once, whatever the handler does meanwhile
  const LocalRequest request{std::move(connection.bytes), connection.peer};
  const std::optional<std::vector<std::uint8_t>> reply = handler_(request);
  // The handler may have ended this server's connections (or more); look the connection up again.
  const auto still = connections_.find(id);
  if (still == connections_.end()) return;
  if (reply) send(still->second->fd, reply->data(), reply->size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  Drop(id);
}

void LocalRequestServer::Drop(std::uint64_t id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  std::unique_ptr<Connection> connection = std::move(found->second);
  connections_.erase(found);
  connection->readable->setEnabled(false);
  connection->readable->deleteLater();
  close(connection->fd);
}
