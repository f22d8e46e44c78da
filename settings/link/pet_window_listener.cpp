/*
 * Opens a control socket named after this process and turns the pet's frames into calls to the two
 * handlers. The server gets a framing rule, which works out a request's length from its header,
 * and a callback, which checks the sender, decodes the frame and dispatches it. The callback
 * returns no reply on any path.
 */
#include "settings/link/pet_window_listener.h"

#include <unistd.h>

#include "platform/control_client.h"
#include "platform/control_frame.h"
#include "platform/local_request_server.h"

std::filesystem::path PetWindowListener::SocketPath(const std::filesystem::path& socketFolder, pid_t settingsProcess) {
  return socketFolder / SettingsControlSocketName(settingsProcess);
}

PetWindowListener::PetWindowListener(const std::filesystem::path& socketFolder, pid_t petProcess, Handlers handlers) {
  LocalRequestFraming framing;
  framing.headerBytes = kControlHeaderSize;
  framing.requestBytes = [](std::span<const std::uint8_t> header) -> std::optional<std::size_t> {
    const std::optional<std::uint32_t> count =
        ControlFrameByteCount(std::span<const std::uint8_t, kControlHeaderSize>(header.data(), kControlHeaderSize));
    if (!count) return std::nullopt;
    // The total includes the header itself, so a count of 10 gives kControlHeaderSize + 10.
    return kControlHeaderSize + *count;
  };
  server_ = std::make_unique<LocalRequestServer>(
      SocketPath(socketFolder, getpid()), std::move(framing),
      [petProcess, handlers = std::move(handlers)](const LocalRequest& request) -> std::optional<std::vector<std::uint8_t>> {
        // Compared before decoding, so bytes from another process are not parsed here.
        if (request.peerProcess != petProcess) return std::nullopt;
        const std::optional<ControlFrame> frame = DecodeControlFrame(request.bytes);
        if (!frame) return std::nullopt;
        // Either handler may be left empty; calling an empty std::function would throw.
        if (frame->message == control_message::kSettingsShowPage && handlers.showPage) handlers.showPage(frame->wParam);
        if (frame->message == control_message::kClose && handlers.close) handlers.close();
        return std::nullopt;
      });
}

// Defined here because unique_ptr needs the complete LocalRequestServer to delete it, and the
// header only declares that class.
PetWindowListener::~PetWindowListener() = default;
