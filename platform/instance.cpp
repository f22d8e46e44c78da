#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pet/base/hresult.h"

namespace {

constexpr std::uint32_t kMaxPostedBytes = 64 * 1024;

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t{in[i]} << (8 * i);
  return value;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path RuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  const std::filesystem::path fallback = "/tmp/Purrkey-" + std::to_string(getuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) ThrowHResult(HResultFromErrno());
  struct stat status {};
  if (lstat(fallback.c_str(), &status) != 0) ThrowHResult(HResultFromErrno());
  if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() || (status.st_mode & 077) != 0)
    ThrowHResult(HResultFromErrno(EACCES));
  return fallback;
}

std::filesystem::path SessionObjectPath(const std::string& name) { return RuntimeDirectory() / name; }

std::vector<std::uint8_t> EncodePostedMessage(const PostedMessage& message) {
  std::vector<std::uint8_t> data;
  data.reserve(kPostedMessageHeaderSize + message.bytes.size());
  PutLittleEndian(data, message.message, 4);
  PutLittleEndian(data, 0, 4);
  PutLittleEndian(data, message.wParam, 8);
  PutLittleEndian(data, static_cast<std::uint64_t>(message.lParam), 8);
  PutLittleEndian(data, message.bytes.size(), 4);
  data.insert(data.end(), message.bytes.begin(), message.bytes.end());
  return data;
}

std::optional<PostedMessage> DecodePostedMessage(const std::vector<std::uint8_t>& data) {
  if (data.size() < kPostedMessageHeaderSize) return std::nullopt;
  const std::uint8_t* p = data.data();
  if (GetLittleEndian(p + 4, 4) != 0) return std::nullopt;
  const std::uint64_t byteCount = GetLittleEndian(p + 24, 4);
  if (data.size() != kPostedMessageHeaderSize + byteCount) return std::nullopt;
  PostedMessage message;
  message.message = static_cast<std::uint32_t>(GetLittleEndian(p, 4));
  message.wParam = GetLittleEndian(p + 8, 8);
  message.lParam = static_cast<std::int64_t>(GetLittleEndian(p + 16, 8));
  message.bytes.assign(data.begin() + kPostedMessageHeaderSize, data.end());
  return message;
}

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& name) {
  const std::filesystem::path path = SessionObjectPath(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) ThrowHResult(HResultFromErrno());
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    ThrowHResult(HResultFromErrno(error));
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() { close(fd_); }

bool PostToSocket(const std::filesystem::path& socketPath, const PostedMessage& message) {
  const int fd = ConnectLocalSocket(socketPath);
  if (fd < 0) return false;
  const bool sent = WriteAll(fd, EncodePostedMessage(message));
  close(fd);
  return sent;
}

PostedMessageListener::PostedMessageListener(std::filesystem::path socketPath, Receiver receiver)
    : server_(std::move(socketPath),
              {kPostedMessageHeaderSize,
               [](std::span<const std::uint8_t> header) -> std::optional<std::size_t> {
                 const std::uint64_t byteCount = GetLittleEndian(header.data() + 24, 4);
                 if (GetLittleEndian(header.data() + 4, 4) != 0 || byteCount > kMaxPostedBytes) return std::nullopt;
                 return kPostedMessageHeaderSize + byteCount;
               }},
              [receiver = std::move(receiver)](const LocalRequest& request) -> std::optional<std::vector<std::uint8_t>> {
                if (const std::optional<PostedMessage> message = DecodePostedMessage(request.bytes)) receiver(*message);
                return std::nullopt;
              }) {}
