#pragma once
// Replacing a small file of the data folder as a whole: a complete new copy is written beside it
// and moved over it, so readers see the old or the new file and never a part.
#include <filesystem>
#include <string_view>

// Creates the folder when needed, writes `bytes` to "<file>.<32 hex digits>" and moves that over
// `file`; the temporary file is gone afterwards whatever happened. Throws SettingsError with the
// system's message on failure.
void ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);
