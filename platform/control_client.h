#pragma once
// The sending end of a control socket: one request per connection, with one deadline for the
// whole exchange (connect, send and, for a sent message, the reply). Blocks the calling thread
// for at most the timeout.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/control_frame.h"

// "Purrkey-<window>.ctl": the socket of the pet window whose id the settings program was given.
std::string PetControlSocketName(std::uint64_t petWindow);
// "Purrkey.Settings-<pid>.ctl": the socket of the settings program's main window while it is shown.
std::string SettingsControlSocketName(pid_t settingsProcess);

// Sends the frame and returns the listener's result; nullopt when nobody listens, the
// connection fails or closes early, or no reply arrives before the timeout.
std::optional<std::int64_t> SendControlFrame(const std::filesystem::path& socket, const ControlFrame& frame,
                                             std::chrono::milliseconds timeout);

// Posts the frame without waiting for a result; false when it could not be delivered in time.
bool PostControlFrame(const std::filesystem::path& socket, const ControlFrame& frame,
                      std::chrono::milliseconds timeout);
