#pragma once
// Output folders and files of the self-test modes; failures throw HResultError.
#include <string>
#include <string_view>

// Creates the folder and its parents.
void CreateOutputFolder(const std::string& folder);

// Writes the whole file, replacing earlier content; nothing partial stays behind on failure.
void WriteOutputFile(const std::string& folder, const std::string& name, std::string_view text);
