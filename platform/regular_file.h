#pragma once
// Reading files that others may have put in place: only regular files, only up to a bound.
#include <cstddef>
#include <string>

#include "pet/base/hresult.h"

// The whole content of the regular file at `path`, when it holds at most `maxBytes`. Opening never
// waits (a FIFO or device standing at the path is refused, not waited on), and type and size are
// those of the opened file, not of whatever stood at the path a moment before. E_INVALIDARG when it
// is no regular file or is larger; the file system's HRESULT when it cannot be opened or read.
HRESULT ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes);
