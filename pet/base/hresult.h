#pragma once
// Failure codes of the pet program. Values match the Windows HRESULTs so that
// "Purrkey 0x%08X" reports read the same on every platform.
#include <cstdint>
#include <exception>
#include <string>

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// HRESULT_FROM_WIN32: codes of 0 or below pass unchanged, others get the Win32 facility.
constexpr HRESULT HResultFromWin32(std::int32_t code) {
  return code <= 0 ? code : static_cast<HRESULT>(0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

// The Win32 error code of the same meaning as a POSIX errno value.
std::int32_t Win32CodeFromErrno(int err);

// HResultFromWin32 of the errno value (the current errno when called without one).
HRESULT HResultFromErrno(int err);
HRESULT HResultFromErrno();

// A failed HRESULT raised as an exception; only the entry function and the window
// procedure catch it.
class HResultError : public std::exception {
 public:
  explicit HResultError(HRESULT hr) : hr_(hr) {}
  HRESULT code() const { return hr_; }
  const char* what() const noexcept override { return "HRESULT failure"; }

 private:
  HRESULT hr_;
};

[[noreturn]] inline void ThrowHResult(HRESULT hr) { throw HResultError(hr); }

inline void ThrowIfFailed(HRESULT hr) {
  if (Failed(hr)) ThrowHResult(hr);
}

// The HRESULT an exception stands for: its own code, E_OUTOFMEMORY for bad_alloc,
// E_FAIL for anything else.
HRESULT HResultFromException(std::exception_ptr error);

// "Purrkey 0x%08X"
std::string FormatFailureMessage(HRESULT hr);
