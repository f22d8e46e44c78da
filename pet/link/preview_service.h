#pragma once
// The preview rendering service ("--skin-previews"): lists the skin catalogue on standard output,
// then renders one still image per request line on standard input, into a PNG file in the output
// folder or into the shape editor's shared frame, answering "ok" or "error" for each.
#include <string>

class PetState;
struct Skin;

// Returns at the end of input. Throws HResultError: E_INVALIDARG when a standard stream is not a
// pipe, the folder is not a directory or a request is malformed; the system's error when a read
// or a write of the streams fails.
// The pet renders every preview; activeSkin follows the skin its renderer holds.
void RunPreviewService(PetState& pet, Skin& activeSkin, const std::string& outputFolder,
                       const std::string& mappingName);
