/*
 * Converts tail recordings between records and their 84-byte little-endian form, and holds the one
 * being played. Both decoding and installing require a complete loop, because playback searches
 * for a pair of neighbouring records and divides by the time between them. Failures are thrown as
 * HRESULT errors.
 */
#include "pet/behaviour/tail_recording.h"

#include <bit>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>

#include "pet/base/hresult.h"

namespace {
// ERROR_INVALID_DATA
const HRESULT kInvalidData = HResultFromWin32(13);

// The static inside the function is created on first use, so it does not depend on the
// initialisation order of other files.
std::optional<TailRecording>& Active() {
  static std::optional<TailRecording> active;
  return active;
}

std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
  // The casts keep bytes from 0x80 up from being sign-extended where char is signed.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadU16(bytes, at)) | static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

void WriteU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void WriteU32(std::string& out, std::uint32_t v) {
  WriteU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  WriteU16(out, static_cast<std::uint16_t>(v >> 16));
}

bool IsLoop(const TailRecording& recording) {
  // Time 0 and the loop's last frame must both be present, so each moment of the loop lies between
  // two records.
  if (recording.size() < 2 || recording.front().time != 0 || recording.back().time != kTailLoopFrames) return false;
  for (std::size_t i = 1; i < recording.size(); ++i)
    if (recording[i].time <= recording[i - 1].time) return false;
  return true;
}
}  // namespace

TailRecording LoadTailRecording(std::string_view bytes) {
  // Empty input passes this test, but IsLoop rejects it below.
  if (bytes.size() % kTailRecordBytes != 0) ThrowHResult(kInvalidData);
  TailRecording recording(bytes.size() / kTailRecordBytes);
  for (std::size_t i = 0; i < recording.size(); ++i) {
    const std::string_view r = bytes.substr(i * kTailRecordBytes, kTailRecordBytes);
    TailRecord& record = recording[i];
    record.time = ReadU16(r, 0);
    record.motion = std::bit_cast<float>(ReadU32(r, 4));
    // Each knot takes 8 bytes from offset 8, so the nine end at 80, where the drawn length
    // follows. Value 1 of knot 2 is at 8 + 16 + 2 = 26.
    for (int k = 0; k < kTailKnotCount; ++k)
      for (int c = 0; c < 4; ++c) record.knots[k][c] = static_cast<std::int16_t>(ReadU16(r, 8 + 8 * k + 2 * c));
    record.drawnLength = static_cast<std::int16_t>(ReadU16(r, 80));
  }
  if (!IsLoop(recording)) ThrowHResult(kInvalidData);
  return recording;
}

std::string EncodeTailRecording(const TailRecording& recording) {
  std::string out;
  out.reserve(recording.size() * kTailRecordBytes);
  for (const TailRecord& record : recording) {
    WriteU16(out, record.time);
    // Bytes 2 and 3, like the last two of the record, are filler that loading ignores.
    WriteU16(out, 0);
    WriteU32(out, std::bit_cast<std::uint32_t>(record.motion));
    for (const auto& knot : record.knots)
      for (std::int16_t v : knot) WriteU16(out, static_cast<std::uint16_t>(v));
    WriteU16(out, static_cast<std::uint16_t>(record.drawnLength));
    WriteU16(out, 0);
  }
  return out;
}

TailRecording ReadTailRecordingFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A stream may fail to open without setting errno, and the error then reads as a missing file.
  if (!file) ThrowHResult(HResultFromErrno(errno ? errno : ENOENT));
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) ThrowHResult(HResultFromErrno(EIO));
  return LoadTailRecording(bytes);
}

void UseTailRecording(TailRecording recording) {
  // Checked before the assignment, so a rejected recording leaves the installed one in place.
  if (!IsLoop(recording)) ThrowHResult(kInvalidData);
  // Replaces the contents behind references that ActiveTailRecording returned earlier.
  Active() = std::move(recording);
}

const TailRecording& ActiveTailRecording() {
  if (!Active()) ThrowHResult(E_UNEXPECTED);
  return *Active();
}
