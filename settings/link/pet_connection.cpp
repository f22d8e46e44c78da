#include "settings/link/pet_connection.h"

#include "pet/base/window_messages.h"
#include "settings/link/control_socket_client.h"

namespace {

// Skin ids are read three characters per request; longer ids are cut at this length.
constexpr int kLongestIdRead = 66;

}  // namespace

std::int64_t ParsePetHandle(const QString& argument) {
  bool ok = false;
  const qlonglong value = argument.trimmed().toLongLong(&ok, 10);
  return ok ? value : 0;
}

PetConnection::PetConnection(const QString& handleArgument, std::filesystem::path socketFolder)
    : handle_(ParsePetHandle(handleArgument)) {
  if (handle_ != 0) socket_ = socketFolder / ("Purrkey-" + std::to_string(handle_) + ".ctl");
}

std::optional<std::int64_t> PetConnection::Send(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                                                std::vector<std::uint8_t> bytes,
                                                std::chrono::milliseconds timeout) const {
  if (handle_ == 0) return std::nullopt;
  PostedMessage request;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  request.bytes = std::move(bytes);
  return RequestOverSocket(socket_, request, timeout);
}

std::optional<pid_t> PetConnection::OwnerProcessId() const {
  if (handle_ == 0) return std::nullopt;
  return ListeningProcess(socket_, kPetStateTimeout);
}

std::uint32_t PetConnection::State() const {
  const std::optional<std::int64_t> result = Send(WM_PET_STATE, 0, 0, {}, kPetStateTimeout);
  return result ? static_cast<std::uint32_t>(*result) : 0;
}

QString PetConnection::ActiveSkin(bool rendered) const {
  const std::uint32_t message = rendered ? WM_PET_RENDERED_SKIN : WM_PET_ACTIVE_SKIN;
  QString id;
  for (int offset = 0; offset < kLongestIdRead && handle_ != 0; offset += 3) {
    const std::optional<std::int64_t> result = Send(message, static_cast<std::uint64_t>(offset), 0, {}, kPetReadTimeout);
    if (!result || *result == 0) break;
    std::uint64_t packed = static_cast<std::uint64_t>(*result);
    for (int i = 0; i < 3 && packed != 0; ++i, packed >>= 8) id += QChar(static_cast<char16_t>(packed & 0xFF));
  }
  return id.isEmpty() ? QStringLiteral("classic") : id;
}

std::optional<std::int32_t> PetConnection::ShapeValue(int index, bool skinDefault) const {
  const std::optional<std::int64_t> result =
      Send(WM_PET_SHAPE_VALUE, static_cast<std::uint64_t>(index), skinDefault ? 1 : 0, {}, kPetReadTimeout);
  if (!result || *result == 0) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*result) - 1u);
}

bool PetConnection::Apply(std::uint64_t senderWindow, std::int64_t command, const QString& text) const {
  if (handle_ == 0) return false;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * static_cast<std::size_t>(text.size()) + 2);
  for (QChar unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit.unicode() & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit.unicode() >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  const std::optional<std::int64_t> result =
      Send(WM_COPYDATA, senderWindow, command, std::move(bytes), kPetCommandTimeout);
  return result && *result != 0;
}
