#pragma once
// The pet's answers to the settings program's control requests: four queries of its state and
// the copy-data commands, accepted only from the settings process the pet started.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pet/link/control_host.h"
#include "platform/control_frame.h"

// The request's result: the query's answer, 1 for a command carried out, 0 for anything refused
// or failed (which then changed nothing).
std::int64_t AnswerControlRequest(const ControlRequest& request, ControlHost& host);

// A copy-data command's text without its NUL, when the bytes hold at least one character, an
// even count within the command's limit, a NUL at the end and nowhere else; nullopt otherwise.
std::optional<std::u16string> CopyDataText(const ControlFrame& frame);

// Up to three characters of `id` from `offset` on, in bits 0-7, 8-15 and 16-23; 0 past the end.
std::int64_t PackIdCharacters(std::u16string_view id, std::uint64_t offset);
