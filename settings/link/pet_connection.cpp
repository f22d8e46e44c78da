/*
 * Derives the pet's socket path from a textual handle and wraps each query or command in a control
 * frame for that socket. Frames go through the private Send, which returns nothing for handle 0
 * before a socket is touched, and its callers turn a missing reply into their own fallback. A
 * reply is a single int64, so skin ids are fetched in pieces and a shape value is shifted by one
 * to leave 0 free for "none".
 */
#include "settings/link/pet_connection.h"

#include "platform/control_client.h"
#include "platform/socket_peer.h"

namespace {

// Skin ids are read three characters per request; longer ids are cut at this length.
constexpr int kLongestIdRead = 66;

}  // namespace

std::int64_t ParsePetHandle(const QString& argument) {
  bool ok = false;
  const qlonglong value = argument.trimmed().toLongLong(&ok, 10);
  // Overflowing text also clears ok, so it ends up as 0 just like "abc"; " -12 " gives -12.
  return ok ? value : 0;
}

PetConnection::PetConnection(const QString& handleArgument, std::filesystem::path socketFolder)
    : handle_(ParsePetHandle(handleArgument)) {
  // The cast keeps the bit pattern, so a negative handle is passed on as a large unsigned number.
  // With handle 0 the path stays empty.
  if (handle_ != 0) socket_ = socketFolder / PetControlSocketName(static_cast<std::uint64_t>(handle_));
}

std::optional<std::int64_t> PetConnection::Send(const ControlFrame& frame, std::chrono::milliseconds timeout) const {
  if (handle_ == 0) return std::nullopt;
  return SendControlFrame(socket_, frame, timeout);
}

std::optional<pid_t> PetConnection::OwnerProcessId() const {
  if (handle_ == 0) return std::nullopt;
  return ListeningProcess(socket_, kPetStateTimeout);
}

std::uint32_t PetConnection::State() const {
  const std::optional<std::int64_t> result = Send(ControlFrame{control_message::kPetState, 0, 0, {}}, kPetStateTimeout);
  return result ? static_cast<std::uint32_t>(*result) : 0;
}

QString PetConnection::ActiveSkin(bool rendered) const {
  const std::uint32_t message = rendered ? control_message::kPetRenderedSkin : control_message::kPetActiveSkin;
  QString id;
  for (int offset = 0; offset < kLongestIdRead && handle_ != 0; offset += 3) {
    const std::optional<std::int64_t> result =
        Send(ControlFrame{message, static_cast<std::uint64_t>(offset), 0, {}}, kPetReadTimeout);
    // A failed read ends the id like a zero reply does, and the characters read so far are kept.
    if (!result || *result == 0) break;
    std::uint64_t packed = static_cast<std::uint64_t>(*result);
    // The lowest byte is the first character: 0x746163 yields 0x63, 0x61, 0x74, which is "cat". A
    // zero remainder stops the loop early, so a last piece may hold one or two characters.
    for (int i = 0; i < 3 && packed != 0; ++i, packed >>= 8) id += QChar(static_cast<char16_t>(packed & 0xFF));
  }
  return id.isEmpty() ? QStringLiteral("classic") : id;
}

std::optional<std::int32_t> PetConnection::ShapeValue(int index, bool skinDefault) const {
  const std::optional<std::int64_t> result = Send(
      ControlFrame{control_message::kPetShapeValue, static_cast<std::uint64_t>(index), skinDefault ? 1 : 0, {}},
      kPetReadTimeout);
  if (!result || *result == 0) return std::nullopt;
  // A reply of 151 means 150, and a reply of 1 means 0. Subtracting as unsigned avoids signed
  // overflow for a reply such as 0x80000000.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*result) - 1u);
}

bool PetConnection::Apply(std::uint64_t senderWindow, std::int64_t command, const QString& text) const {
  if (handle_ == 0) return false;
  const std::optional<std::int64_t> result =
      Send(CopyDataFrame(senderWindow, command, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                                    static_cast<std::size_t>(text.size()))),
           kPetCommandTimeout);
  // A refusal by the pet and a failed or late exchange both give false, so callers cannot tell
  // them apart.
  return result && *result != 0;
}
