#pragma once
// The preview service's standard input and output, which must both be pipes to the program
// that started it.
#include <cstddef>
#include <string_view>

#include "pet/base/hresult.h"

bool StandardStreamsArePipes();

// Makes a closed reader a failed write instead of a signal that kills the process.
void IgnoreBrokenPipes();

// Up to `capacity` bytes; 0 at the end of input, negative when the read fails.
long ReadStandardInput(char* buffer, std::size_t capacity);

HRESULT WriteStandardOutput(std::string_view bytes);
