/*
 * Fits the control frame format to a request server: the framing tells it how long a request is,
 * and the constructor's callback decodes the frame, runs the handler and encodes its result.
 */
#include "platform/control_listener.h"

LocalRequestFraming ControlFraming() {
  return {kControlHeaderSize, [](std::span<const std::uint8_t> header) -> std::optional<std::size_t> {
            const std::optional<std::uint32_t> byteCount =
                ControlFrameByteCount(header.first<kControlHeaderSize>());
            if (!byteCount) return std::nullopt;
            // The total includes the header: a count of 6 gives 28 + 6 = 34.
            return kControlHeaderSize + *byteCount;
          }};
}

ControlListener::ControlListener(std::filesystem::path socketPath, Handler handler, LocalRequestLimits limits)
    : server_(std::move(socketPath), ControlFraming(),
              [handler = std::move(handler)](const LocalRequest& request) -> std::optional<std::vector<std::uint8_t>> {
                const std::optional<ControlFrame> frame = DecodeControlFrame(request.bytes);
                // A malformed frame ends here, before the handler runs.
                if (!frame) return std::nullopt;
                const auto reply = EncodeControlReply(handler(ControlRequest{*frame, request.peerProcess}));
                return std::vector<std::uint8_t>(reply.begin(), reply.end());
              },
              limits) {}
