#pragma once
// The settings program's side of the control messages: queries and commands sent to the pet
// window named on the command line, each over its own connection to the pet's control socket
// and within its own time limit. Without a pet (handle 0) every query answers "no pet" and every
// command fails without sending anything.
#include <sys/types.h>

#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/control_frame.h"

// How long each kind of request may take before it counts as failed.
inline constexpr std::chrono::milliseconds kPetStateTimeout{1500};
inline constexpr std::chrono::milliseconds kPetReadTimeout{1000};  // each id or shape value read
inline constexpr std::chrono::milliseconds kPetCommandTimeout{4000};

class PetConnection {
 public:
  // `handleArgument` is the first command-line argument: the pet window's id in decimal, with
  // white space around it and a sign allowed. Anything else leaves the handle 0. The pet's
  // control socket is "Purrkey-<handle>.ctl" in `socketFolder`.
  PetConnection(const QString& handleArgument, std::filesystem::path socketFolder);

  std::int64_t handle() const { return handle_; }

  // The process serving the pet window's control socket, as the kernel reports it; none with a
  // zero handle, no socket, or a socket of another user.
  std::optional<pid_t> OwnerProcessId() const;

  // The state word; 0 when there is no pet to talk to.
  std::uint32_t State() const;
  // The id the pet reports (the rendered skin's when `rendered`), "classic" when it reports none.
  QString ActiveSkin(bool rendered) const;
  // One shape value (the live shape, or the rendered skin's own with `skinDefault`).
  std::optional<std::int32_t> ShapeValue(int index, bool skinDefault) const;
  // Sends a command (control_command::…) with its text from the window `senderWindow`; true only when the pet
  // answered nonzero.
  bool Apply(std::uint64_t senderWindow, std::int64_t command, const QString& text) const;

 private:
  std::optional<std::int64_t> Send(const ControlFrame& frame, std::chrono::milliseconds timeout) const;

  std::int64_t handle_ = 0;
  std::filesystem::path socket_;
};

// The handle a command-line argument names, 0 when it is missing or not a decimal integer.
std::int64_t ParsePetHandle(const QString& argument);
