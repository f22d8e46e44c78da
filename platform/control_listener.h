#pragma once
// The listening ends of the control sockets, on the UI thread's event loop (see
// LocalRequestServer: reads without blocking, one deadline per request, a few connections at a
// time). A request that is not one well-formed frame, or is not whole by its deadline, is closed
// unanswered, which its sender counts as a failed send.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/control_frame.h"
#include "platform/local_request_server.h"

// How control frames are delimited on a socket: the header, then the bytes it counts.
LocalRequestFraming ControlFraming();

// Sent messages: the handler's result goes back to the sender.
class ControlListener {
 public:
  using Handler = std::function<std::int64_t(const ControlRequest&)>;
  // Throws HResultError when the socket cannot be created.
  ControlListener(std::filesystem::path socketPath, Handler handler, LocalRequestLimits limits = {});

 private:
  LocalRequestServer server_;
};
