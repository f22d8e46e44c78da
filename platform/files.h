#pragma once
// Crash-safe file writing: a file is only ever replaced by a complete, flushed new one.
#include <filesystem>
#include <string_view>

#include "pet/base/hresult.h"

// Creates or truncates `file`, writes `bytes` and flushes them to the disk. On failure the
// partial file is deleted.
HRESULT WriteFileDurably(const std::filesystem::path& file, std::string_view bytes);

// Renames `source` over `target` and flushes the folder, so that after a crash `target` is either
// the old or the new file. A read-only target (no write permission bit at all) is not replaced:
// the access-denied HRESULT, as for a read-only file elsewhere.
HRESULT ReplaceFileDurably(const std::filesystem::path& source, const std::filesystem::path& target);

// Renames `source` to `target` only when no `target` exists (never replacing one that appeared
// meanwhile), and flushes the folder.
HRESULT MoveFileDurably(const std::filesystem::path& source, const std::filesystem::path& target);
