#pragma once
// Blocking requests over a Unix control socket, each bounded by one total deadline.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/instance.h"

// Connects, sends the request and reads the one int64 reply; nullopt when any step fails or the
// deadline passes first.
std::optional<std::int64_t> RequestOverSocket(const std::filesystem::path& socket, const PostedMessage& request,
                                              std::chrono::milliseconds timeout);

// The process listening on the socket, when it runs as this user.
std::optional<pid_t> ListeningProcess(const std::filesystem::path& socket, std::chrono::milliseconds timeout);
