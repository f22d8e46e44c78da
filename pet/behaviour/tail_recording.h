#pragma once
// The recorded tail sway: keyframes of nine knots at 30 frames per second, looping.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTailKnotCount = 9;
constexpr std::size_t kTailRecordBytes = 84;
constexpr int kTailLoopFrames = 7799;
constexpr double kTailFramesPerSecond = 30;

struct TailRecord {
  std::uint16_t time = 0;  // frame number
  float motion = 0;        // how far the tail moves (stage units) until the next record
  // Per knot: x * 16, y * 16 (stage units), tangent x * 4096, tangent y * 4096.
  std::array<std::array<std::int16_t, 4>, kTailKnotCount> knots{};
  std::int16_t drawnLength = 0;  // segments * 2048
  friend bool operator==(const TailRecord&, const TailRecord&) = default;
};

// Records sorted by strictly increasing time, from 0 to kTailLoopFrames.
using TailRecording = std::vector<TailRecord>;

// Decodes the little-endian records; throws HResultError when the bytes are not a recording.
TailRecording LoadTailRecording(std::string_view bytes);
std::string EncodeTailRecording(const TailRecording& recording);

// The recording in a file (tests and tools read the source tree's copy).
TailRecording ReadTailRecordingFile(const std::string& path);

// The recording TailStep plays; the pet installs its built-in one at start-up.
void UseTailRecording(TailRecording recording);
// Throws HResultError when none has been installed.
const TailRecording& ActiveTailRecording();
