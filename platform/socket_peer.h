#pragma once
// Who serves a Unix socket: the kernel's record of the listening process.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

// The process listening on the socket, when it runs as this user; nullopt when nobody listens or
// no connection is made within the timeout.
std::optional<pid_t> ListeningProcess(const std::filesystem::path& socket, std::chrono::milliseconds timeout);
